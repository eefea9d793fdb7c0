#include "office/OleServerModule.h"
#include "office/OleServerRegistration.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "office/tests/OleTestSupport.h"
#include "platform/com/Com.h"

#include "cmake/TqQtWait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The event loop until the server's delayed shutdown ends it (0), or 3 when
// nothing has ended it after 20 s.
int runUntilTheServerQuits()
{
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    giveUp.start(20000);
    return QCoreApplication::exec();
}

TEST(OleServerLifetime, ServesItsClassesWhileStartedAndAnswersEditsAsCancelled)
{
    oleTestApplication();
    HiveSandbox hives;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    QObject application;
    TarvequilloOleServer server;
    EXPECT_FALSE(server.start());  // no application yet
    server.setApplication(&application);
    ASSERT_TRUE(server.start());

    for (const CLSID &clsid : {CLSID_TarvequilloEquationOop, CLSID_OlderEquation, CLSID_TarvequilloEquation}) {
        IOleObject *object = nullptr;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject,
                                   reinterpret_cast<void **>(&object)),
                  S_OK);
        EXPECT_EQ(liveEquationObjectCount(), 1);
        auto *equation = static_cast<TarvequilloEquationObject *>(object);
        EXPECT_EQ(object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
        TQ_TRY_VERIFY(!equation->isEditing());
        object->Release();
        EXPECT_EQ(liveEquationObjectCount(), 0);
    }
    // The server's own reference keeps the classes served after the last object.
    IUnknown *again = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_TarvequilloEquationOop, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&again)),
              S_OK);
    again->Release();

    server.stop();
    EXPECT_EQ(CoCreateInstance(CLSID_TarvequilloEquationOop, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&again)),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();
}

TEST(OleServerLifetime, StopGivesTheServerReferenceBackOnceHoweverOftenItRuns)
{
    oleTestApplication();
    HiveSandbox hives;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    QObject application;
    TarvequilloOleServer server;
    server.setApplication(&application);
    ASSERT_TRUE(server.start());
    const ULONG whileRunning = CoAddRefServerProcess();
    CoReleaseServerProcess();
    EXPECT_EQ(whileRunning, 2u);  // the server's own and this one

    // The exit confirmation stops it, then the end of the run again.
    server.stop();
    server.stop();
    EXPECT_EQ(CoAddRefServerProcess(), 1u);
    CoReleaseServerProcess();
    CoUninitialize();
}

TEST(OleServerLifetime, AnOfficeStartedServerQuitsAQuietPeriodAfterItsLastObject)
{
    oleTestApplication();
    HiveSandbox hives;
    // As start-up does for "-Embedding", before the server exists.
    ASSERT_TRUE(initComServer());
    QObject application;
    TarvequilloOleServer server;
    server.setApplication(&application);
    server.setEmbeddingMode(true);
    ASSERT_TRUE(server.start());

    IUnknown *object = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TarvequilloEquationOop, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&object)),
              S_OK);
    QElapsedTimer clock;
    clock.start();
    object->Release();
    EXPECT_EQ(runUntilTheServerQuits(), 0);
    EXPECT_GE(clock.elapsed(), 4000);
    EXPECT_EQ(liveEquationObjectCount(), 0);
    server.stop();
}

// A stop that comes before its shutdown thread has even run, and a start
// right after it: each thread keeps to its own start, so none touches a
// freed event and none ends a later run's loop.
TEST(OleServerLifetime, StartsAndStopsInQuickSuccessionLeaveOnlyTheLastRunsQuit)
{
    oleTestApplication();
    HiveSandbox hives;
    for (int run = 0; run < 300; ++run) {
        ASSERT_TRUE(initComServer());
        ASSERT_TRUE(startComServer());
        if (run % 2) {
            // The last reference going wakes the thread as the stop does.
            lockModule();
            releaseModuleReference();
        }
        stopComServer();
    }
    ASSERT_TRUE(initComServer());
    ASSERT_TRUE(startComServer());
    QObject application;
    startOleMessagePump(&application);
    TarvequilloOleServer server;
    server.setApplication(&application);
    server.setEmbeddingMode(true);
    ASSERT_TRUE(setOleBridge(&application, &server));
    QElapsedTimer clock;
    clock.start();
    lockModule();
    releaseModuleReference();
    EXPECT_EQ(runUntilTheServerQuits(), 0);
    EXPECT_GE(clock.elapsed(), 4000);
    stopComServer();
}

} // namespace
