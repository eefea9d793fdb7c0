#include "recognition/managers/OcrTaskPool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

struct OneThreadPool : QThreadPool {
    OneThreadPool() { setMaxThreadCount(1); }
};

OneThreadPool& pool()
{
    static OneThreadPool instance;
    return instance;
}

void waitForEngineWork() { pool().waitForDone(); }

} // namespace

QThreadPool& ocrTaskPool() {
    // An engine start cannot be interrupted; it must end while the application
    // still exists, before static destructors take the libraries' own statics
    // away under it (a quit without the event loop never sends aboutToQuit).
    static const bool registered = [] {
        qAddPostRoutine(waitForEngineWork);
        return true;
    }();
    (void)registered;
    return pool();
}
