// The window starts the typesetting engine on the global thread pool. The
// test program never destroys its application object, so nothing would wait
// for that work before static destruction begins: wait here, at the end of
// the run, while everything it uses is still alive.
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

class ThreadPoolDrain : public testing::Environment
{
public:
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
};

[[maybe_unused]] testing::Environment *const drain = testing::AddGlobalTestEnvironment(new ThreadPoolDrain);

} // namespace
