#include "office/OleServerModule.h"
#include "office/OleServerRegistration.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "office/tests/OleTestSupport.h"
#include "platform/com/Com.h"

#include "cmake/TqQtWait.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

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

} // namespace
