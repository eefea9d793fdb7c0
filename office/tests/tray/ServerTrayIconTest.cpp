// The tray icon of a server process and its exit confirmation, in a real X
// session with trayer as the tray host (started and ended by the tests).
#include "office/OleBridge.h"
#include "office/OleServerRegistration.h"
#include "office/ServerTrayIcon.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "office/tests/OleTestSupport.h"
#include "platform/PrimaryInstanceGuard.h"
#include "platform/com/Com.h"

#include "cmake/TqQtWait.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

namespace {

// Both parts are needed: without DISPLAY, main builds a plain QCoreApplication and && stops before
// the platform name is asked for; with DISPLAY set, a platform plugin other than xcb may still be
// loaded.
bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") && QGuiApplication::platformName() == QLatin1String("xcb");
}

// Answers the next message box with `button` and returns its text.
class BoxAnswer
{
public:
    // Construct it before the call that opens the box. That call does not return until the box is
    // answered, so the timer has to be running already and fires inside the box's own event loop,
    // every 20 ms.
    explicit BoxAnswer(QMessageBox::StandardButton button)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // No visible box yet: the timer keeps running and looks again at the next tick.
            if (!box || !box->isVisible())
                return;
            // Stopping first limits the object to one box, so text and title stay those of the
            // first one.
            m_poll.stop();
            text = box->text();
            title = box->windowTitle();
            // A box without the wanted button is rejected instead, since otherwise its event loop
            // would keep the test waiting.
            if (QAbstractButton *press = box->button(button))
                press->click();
            else
                box->reject();
        });
        m_poll.start(20);
    }
    QString text;
    QString title;

private:
    QTimer m_poll;
};

// Separators become "|", so one list comparison checks entries, grouping and order together.
QStringList menuTexts(const QSystemTrayIcon *icon)
{
    QStringList texts;
    for (const QAction *action : icon->contextMenu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// The text must match exactly, dots included; a missing entry gives nullptr.
QAction *menuAction(const QSystemTrayIcon *icon, const QString &text)
{
    for (QAction *action : icon->contextMenu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Members are destroyed in reverse order, so the server goes before the host object it was given,
// and the hives go last. Each test gets a fresh set.
class ServerTray : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs an X display";
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        server.setApplication(&host);
        ASSERT_TRUE(setOleBridge(&host, &server));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has skipped. The same check as there keeps
        // CoUninitialize paired with a CoInitialize that really ran.
        if (!hasDisplay())
            return;
        // The icon goes first, then the server stops, and COM is closed last because stopping
        // still belongs to its lifetime. After the exit test the icon is already gone when this
        // runs.
        removeServerTrayIcon();
        server.stop();
        CoUninitialize();
    }
    // The tray host, started once for the tests that need it.
    static bool startTrayHost()
    {
        // Static, so the tests that need a tray host share one process instead of starting one
        // each.
        static std::unique_ptr<QProcess> trayer;
        if (!trayer) {
            trayer = std::make_unique<QProcess>();
            trayer->start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                                      QStringLiteral("--align"), QStringLiteral("right"),
                                                      QStringLiteral("--height"), QStringLiteral("24")});
            if (!trayer->waitForStarted(5000))
                return false;
            // Registered after the static pointer was constructed, so it runs before that
            // pointer's destructor and can still end trayer, giving it 3 seconds to finish.
            std::atexit([] {
                if (trayer && trayer->state() != QProcess::NotRunning) {
                    trayer->terminate();
                    trayer->waitForFinished(3000);
                }
                trayer.reset();
            });
        }
        // trayer takes the tray selection shortly after it starts.
        for (int i = 0; i < 250 && !QSystemTrayIcon::isSystemTrayAvailable(); ++i)
            QTest::qWait(20);
        // The loop gives up after 250 waits of 20 ms, about 5 seconds, so the state is asked once
        // more for the result.
        return QSystemTrayIcon::isSystemTrayAvailable();
    }

    HiveSandbox hives;
    QObject host;
    TarvequilloOleServer server;
};

// Runs first, before any tray host exists.
TEST_F(ServerTray, WithoutATrayHostTheServerStartsWithoutIcon)
{
    // Running first is not enough when the desktop session brings its own tray.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this session already has a tray host";
    server.setOpenMainWindowHandler([] {});
    // A missing tray is no start failure: start still succeeds, just without an icon.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(serverTrayIcon(), nullptr);

    // Nothing would be left to end the program: closing the main window asks.
    BoxAnswer answer(QMessageBox::No);
    EXPECT_FALSE(mainWindowMayClose(&server));
    EXPECT_EQ(answer.text, QStringLiteral("Exit Tarvequillo?"));
}

TEST_F(ServerTray, TheIconOfEachKindOfStartOffersItsEntries)
{
    ASSERT_TRUE(startTrayHost()) << "trayer did not become the tray host";
    int opened = 0;
    // The icon is created directly, without starting the server, so that the open callback can
    // simply count its calls.
    ASSERT_TRUE(createServerTrayIcon(&host, &server, [&] { ++opened; }));
    QSystemTrayIcon *icon = serverTrayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Tarvequillo\nRunning in background"));
    EXPECT_EQ(menuTexts(icon), (QStringList{QStringLiteral("Open Tarvequillo"), QStringLiteral("|"),
                                             QStringLiteral("Exit Tarvequillo...")}));
    {
        // Behind the icon the program runs on: the main window just closes.
        BoxAnswer unexpected(QMessageBox::No);
        // If a box did appear, it would be answered with No and leave its text behind, so the test
        // would fail rather than hang.
        EXPECT_TRUE(mainWindowMayClose(&server));
        EXPECT_TRUE(unexpected.text.isEmpty());
    }
    menuAction(icon, QStringLiteral("Open Tarvequillo"))->trigger();
    EXPECT_EQ(opened, 1);
    // Emitting the signal replaces real mouse input. A double click raises the count from 1 to 2;
    // a single click and a context click leave it at 2.
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(opened, 2);
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(opened, 2);
    // At most one icon: a second call keeps the first.
    EXPECT_FALSE(createServerTrayIcon(&host, &server, [] {}));
    EXPECT_EQ(serverTrayIcon(), icon);
    // The first icon has to go before the server starts below, because a second one is refused
    // while it exists and the checks would then read the old tooltip and menu.
    removeServerTrayIcon();
    EXPECT_EQ(serverTrayIcon(), nullptr);

    // An office program's server: only the exit.
    server.setEmbeddingMode(true);
    // The embedding mode is set before the start, which creates the icon with the matching tooltip
    // and menu.
    ASSERT_TRUE(server.start());
    icon = serverTrayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Tarvequillo OLE server\nServing Word and PowerPoint"));
    EXPECT_EQ(menuTexts(icon), QStringList{QStringLiteral("Exit OLE server...")});
}

TEST_F(ServerTray, ExitIsRefusedWhileAnEditorOrADocumentObjectIsOpen)
{
    ASSERT_TRUE(startTrayHost());
    server.setOpenMainWindowHandler([] {});
    ASSERT_TRUE(server.start());
    TarvequilloClient *editing = nullptr;
    // The handler takes the place of a real editor: it opens no window and just keeps the client,
    // which finishEdit needs later.
    server.editDataHandler = [&](const QString &, const QByteArray &, TarvequilloClient *client,
                                 std::function<void()>, std::function<void()>) { editing = client; };
    auto *object = new TarvequilloEquationObject;
    // This reference plays the part of the document and keeps the object alive past the end of the
    // edit, until Release below.
    object->AddRef();
    ASSERT_TRUE(server.requestOleEdit(object, {}));
    ASSERT_NE(editing, nullptr);

    QAction *exit = menuAction(serverTrayIcon(), QStringLiteral("Exit Tarvequillo..."));
    ASSERT_NE(exit, nullptr);
    {
        BoxAnswer answer(QMessageBox::Ok);
        exit->trigger();
        EXPECT_EQ(answer.title, QStringLiteral("Tarvequillo"));
        // The open edit and the held object both stand in the way here; the message shows that
        // editors are checked first.
        EXPECT_EQ(answer.text, QStringLiteral("Close all equation editor windows before exiting."));
    }
    // The editor closed; the document still holds the object.
    server.finishEdit(QStringLiteral("edit"), editing);
    {
        BoxAnswer answer(QMessageBox::Ok);
        exit->trigger();
        // Just the beginning is compared; the whole text is printed if it differs.
        EXPECT_TRUE(answer.text.startsWith(QStringLiteral("Word or PowerPoint still has"))) << qPrintable(answer.text);
    }
    // With the edit finished and the last reference dropped, nothing blocks the exit and the
    // normal question appears. Answering No keeps the icon.
    object->Release();
    {
        BoxAnswer answer(QMessageBox::No);
        EXPECT_FALSE(confirmServerExit(&server));
        EXPECT_EQ(answer.text, QStringLiteral("Exit Tarvequillo?"));
    }
    EXPECT_NE(serverTrayIcon(), nullptr);
}

// Starts this same executable with a variable that sends main down its short path, where exit code
// 0 means the child became primary. A crash, a failed start or a run over 30 seconds also gives
// false.
bool childBecomesPrimary()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TQ_TRAY_CHILD_PRIMARY"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    return child.waitForFinished(30000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

TEST_F(ServerTray, YesStopsTheServerFreesTheGuardAndEndsTheRunWithZero)
{
    ASSERT_TRUE(startTrayHost());
    ASSERT_TRUE(PrimaryInstanceGuard::tryBecomePrimary());
    // This false could also come from a child that failed to run; the true at the end of the test
    // shows that the child does work.
    EXPECT_FALSE(childBecomesPrimary());
    server.setOpenMainWindowHandler([] {});
    ASSERT_TRUE(server.start());
    ASSERT_NE(serverTrayIcon(), nullptr);

    bool exited = false;
    BoxAnswer answer(QMessageBox::Yes);
    // Triggered from inside the event loop, because a request to quit made before exec starts
    // would have no effect.
    QTimer::singleShot(0, [&] {
        menuAction(serverTrayIcon(), QStringLiteral("Exit Tarvequillo..."))->trigger();
        // Read as soon as the trigger returns, so the icon must be gone by then and not at some
        // later time.
        exited = serverTrayIcon() == nullptr;
    });
    QTimer giveUp;
    // Code 3 tells a run that did not end within 30 seconds from the expected 0.
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    giveUp.start(30000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(exited);
    EXPECT_EQ(answer.text, QStringLiteral("Exit Tarvequillo?"));
    // The class objects are gone and a new start becomes the primary.
    IUnknown *object = nullptr;
    // The server ran in this process, so a class object left registered would still be found here.
    EXPECT_EQ(CoCreateInstance(CLSID_TarvequilloEquationOop, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(PrimaryInstanceGuard::readPublishedPid(), 0u);
    EXPECT_TRUE(childBecomesPrimary());
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before GoogleTest and the GUI application are set up, so the child runs no tests and
    // needs no display.
    if (qEnvironmentVariableIsSet("TQ_TRAY_CHILD_PRIMARY")) {
        QCoreApplication core(argc, argv);
        return PrimaryInstanceGuard::tryBecomePrimary() ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    // The editor's start-up check finds the math fonts in the data folder.
    QTemporaryDir data;
    // Set before the data location is looked up, which then falls inside the temporary folder and
    // leaves the user's own data alone.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    std::unique_ptr<QCoreApplication> application;
    // A QApplication could not start without a display; the core application lets the tray tests
    // report themselves as skipped.
    if (qEnvironmentVariableIsSet("DISPLAY"))
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    // Looked up after the application exists, since the path contains its name. The folder must be
    // made before the link can be placed in it.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appData);
    QFile::link(QStringLiteral(TQ_TEST_MATH_FONTS), appData + QStringLiteral("/Fonts"));
    return RUN_ALL_TESTS();
}
