#include "recognition/managers/OcrTaskPool.h"

#include <QThreadPool>

namespace {

struct OneThreadPool : QThreadPool {
    OneThreadPool() { setMaxThreadCount(1); }
};

} // namespace

QThreadPool& ocrTaskPool() {
    static OneThreadPool pool;
    return pool;
}
