// The windows start the typesetting engine on the global thread pool and the
// recognition engines on their own thread. Test programs never destroy their
// application object, so nothing would wait for that work before static
// destruction begins: wait here, at the end of the run, while everything it
// uses is still alive.
#include "recognition/managers/OcrTaskPool.h"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

class BackgroundWorkDrain : public testing::Environment
{
public:
    void TearDown() override
    {
        ocrTaskPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
    }
};

[[maybe_unused]] testing::Environment *const drain = testing::AddGlobalTestEnvironment(new BackgroundWorkDrain);

} // namespace
