/*
 * Drives the main window through showing, hiding, minimising and closing, and checks that the
 * process and the user's work outlast each window. The fixture owns the slot that showMainWindow
 * fills; window deletion and service start-up are queued on the event loop, so the tests run the
 * loop or wait before they look at the results. The last two tests cover that queued start-up,
 * including a damaged template database.
 */
#include "ui/tests/TestApplication.h"
#include "ui/AlertDialogRunner.h"
#include "mainwindow/EquationEditorWindow.h"
#include "mainwindow/EquationModeSwitchBar.h"
#include "editor/construct/Fraction.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"
#include "app/shell/MainWindowLifecycle.h"
#include "recognition/managers/LatexOcrManager.h"
#include "recognition/managers/TextOcrManager.h"
#include "templates/EquationTemplateStore.h"
#include "templates/TemplateDatabaseFiles.h"
#include "render/LatexRenderBridge.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QApplication &app()
{
    return testApplication();
}

// Counts editor windows among all top-level widgets, hidden ones too, so a window that was
// replaced but not deleted is noticed.
int editorWindowCount()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<EquationEditorWindow *>(w) != nullptr;
    return count;
}

class MainWindowLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { app(); }
    void TearDown() override
    {
        // Deletes directly, past the close filter, so this window's work is not carried into the
        // next test.
        delete std::exchange(slot, nullptr);
        // Runs the queued callbacks now: a pending window deletion holds the address of slot,
        // which dies with the fixture.
        QCoreApplication::processEvents();
    }

    // Passed by address; a close sets it back to null from a later turn of the event loop.
    EquationEditorWindow *slot = nullptr;
};

TEST_F(MainWindowLifecycleTest, ShowRequestWhileVisibleOnlyRaises)
{
    showMainWindow(&app(), &slot);
    ASSERT_NE(slot, nullptr);
    EquationEditorWindow *first = slot;
    EXPECT_TRUE(first->isVisible());

    // The window is visible, so this call must take the raising branch and build nothing.
    showMainWindow(&app(), &slot);
    EXPECT_EQ(slot, first);
    EXPECT_EQ(editorWindowCount(), 1);

    // A minimised window comes back, in the state it had before.
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized);
        // The maximised state is set before minimising, because showMinimized adds its flag and
        // keeps the maximised one. Clearing only the minimised flag then brings either state back.
        first->setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
        first->showMinimized();
        ASSERT_TRUE(first->isMinimized());
        showMainWindow(&app(), &slot);
        EXPECT_EQ(slot, first);
        EXPECT_FALSE(first->isMinimized());
        EXPECT_EQ(first->isMaximized(), maximized);
    }
    first->showNormal();

    // A hidden window is replaced by a new one.
    QPointer<EquationEditorWindow> hidden(first);
    // hide() sends no close event, so the window stays in the slot until the next request.
    first->hide();
    showMainWindow(&app(), &slot);
    // No event loop turn is needed here: a hidden window is deleted inside the call itself, unlike
    // a closed one.
    EXPECT_TRUE(hidden.isNull());
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(editorWindowCount(), 1);
}

TEST_F(MainWindowLifecycleTest, ClosingTheWindowKeepsTheProcessAndTheNextRequestBuildsANewOne)
{
    // The whole round trip runs inside the event loop; it ends only through
    // the explicit exit below, never because the last window closed.
    bool closeAccepted = true;
    QPointer<EquationEditorWindow> closed;
    QTimer::singleShot(0, &app(), [&] {
        showMainWindow(&app(), &slot);
        // Watches the window itself, since slot soon points elsewhere.
        closed = slot;
        // close() reports false although the window goes: the filter ignores the event and queues
        // the deletion.
        closeAccepted = slot->close();
        // Leaves time for the deletion, which was queued with a zero delay during close().
        QTimer::singleShot(50, &app(), [&] {
            EXPECT_TRUE(closed.isNull());
            EXPECT_EQ(slot, nullptr);
            EXPECT_EQ(editorWindowCount(), 0);
            showMainWindow(&app(), &slot);
            // 42 tells this exit from the 0 that Qt returns when it quits after the last window
            // closes.
            QTimer::singleShot(50, &app(), [] { QCoreApplication::exit(42); });
        });
    });
    EXPECT_EQ(QApplication::exec(), 42);
    EXPECT_FALSE(closeAccepted);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(editorWindowCount(), 1);
}

TEST_F(MainWindowLifecycleTest, AClosePassesOnlyWhenItIsAllowed)
{
    bool allow = false;
    int asked = 0;
    // The comma expression counts the question first and then answers with the current value of
    // allow, which the test changes later.
    showMainWindow(&app(), &slot, [&] { return ++asked, allow; });
    QPointer<EquationEditorWindow> window(slot);
    EXPECT_FALSE(window->close());
    // Gives a deletion queued by mistake the chance to run, so that the checks below would see it.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    allow = true;
    window->close();
    // The permitted close also deletes on a later turn, so the test has to wait for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    EXPECT_EQ(slot, nullptr);
}

TEST_F(MainWindowLifecycleTest, TheNextWindowOpensWithTheModeAndTheWorkOfEveryPage)
{
    // Looks up the bar through slot on every call, because each round replaces the window.
    const auto switchTo = [this](EquationEditorMode mode) {
        slot->findChild<EquationModeSwitchBar *>()->setMode(mode, true);
    };
    showMainWindow(&app(), &slot);
    switchTo(EquationEditorMode::Visual);
    ASSERT_NE(slot->visualPage(), nullptr);
    ASSERT_NE(slot->visualPage()->visualEngine(), nullptr);
    {
        auto scene = slot->visualPage()->visualEngine()->editorCore()->typesetScene();
        const TextAttribute a = TypesetScene::defaultAttribute();
        const auto letters = [&](const std::u16string &t) { return makePhraseModel({makeTextModel(*scene, t, a)}); };
        // Inserts at the cursor the text "x+", a fraction made of "1" and "2", and an empty text,
        // so the document holds a nested construct and not just letters.
        ASSERT_TRUE(scene->cursor()->insertModel(makePhraseModelView(
            {makeTextModel(*scene, u"x+", a),
             EquationConstruct::Fraction::makeModel(*scene, letters(u"1"), letters(u"2"), a, false),
             makeTextModel(*scene, u"", a)})));
    }
    // The exported bytes are the reference that each later window's visual page must reproduce
    // exactly.
    const QByteArray visual = slot->visualPage()->exportDocument();
    // Without this check two empty documents would compare equal and prove nothing.
    ASSERT_FALSE(slot->visualPage()->isEmpty());
    switchTo(EquationEditorMode::LaTeX);
    slot->latexInstantPage()->textEdit()->setPlainText(QStringLiteral("\\frac{a}{b}"));

    // The last page shown decides the mode; each way out of the window keeps the work.
    for (const EquationEditorMode last : {EquationEditorMode::LaTeXEngine, EquationEditorMode::Visual}) {
        switchTo(last);
        // The sources are typed only in the first round. The second round checks them again, so
        // they must survive a second replacement while another page is in front.
        if (last == EquationEditorMode::LaTeXEngine)
            slot->latexEnginePage()->setSources(QStringLiteral("\\usepackage{amsmath}"), QStringLiteral("E=mc^2"));
        // slot is null after the deletion, so a separate pointer is needed to wait on the old
        // window.
        QPointer<EquationEditorWindow> closed(slot);
        EXPECT_FALSE(closed->close());
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 2000));
        // An empty slot makes the next call build a new window, which takes the carried work.
        ASSERT_EQ(slot, nullptr);

        showMainWindow(&app(), &slot);
        ASSERT_NE(slot, nullptr);
        // The window and its switch bar are asked separately, since the bar could show another
        // mode than the page in front.
        EXPECT_EQ(slot->mode(), last);
        EXPECT_EQ(slot->findChild<EquationModeSwitchBar *>()->mode(), last);
        ASSERT_NE(slot->latexInstantPage(), nullptr);
        EXPECT_EQ(slot->latexInstantPage()->textEdit()->toPlainText(), QStringLiteral("\\frac{a}{b}"));
        ASSERT_NE(slot->latexEnginePage(), nullptr);
        EXPECT_EQ(slot->latexEnginePage()->preambleSource(), QStringLiteral("\\usepackage{amsmath}"));
        EXPECT_EQ(slot->latexEnginePage()->latexSource(), QStringLiteral("E=mc^2"));
        ASSERT_NE(slot->visualPage(), nullptr);
        // This page was filled before the loop, so in the first round it is restored without being
        // the page in front.
        EXPECT_EQ(slot->visualPage()->exportDocument(), visual);
    }

    // A window hidden rather than closed is replaced by one with its work as well.
    slot->hide();
    // A hidden window's work is taken and handed to its successor within this one call.
    showMainWindow(&app(), &slot);
    EXPECT_EQ(slot->mode(), EquationEditorMode::Visual);
    EXPECT_EQ(slot->latexEnginePage()->latexSource(), QStringLiteral("E=mc^2"));
}

TEST_F(MainWindowLifecycleTest, DeferredStartupRunsAfterTheWindowShows)
{
    showMainWindow(&app(), &slot);
    // The services start from a callback queued by showMainWindow, so the loop must run. Leaving
    // Idle or None is enough: the test asks that each was started, not that it finished loading.
    EXPECT_TRUE(QTest::qWaitFor([] {
        return LatexRenderBridge::instance().state() != LatexRenderBridge::Idle
            && TextOcrManager::instance().sessionState() != OcrSessionState::None
            && LatexOcrManager::instance().sessionState() != OcrSessionState::None;
    }, 5000));
}

TEST_F(MainWindowLifecycleTest, DeferredStartupNamesADamagedTemplateDatabaseItKeptOnce)
{
    // Drops the connection before the file below it is removed and rewritten.
    EquationTemplateStore::instance().resetConnection();
    const QString path = EquationTemplateStore::instance().databasePath();
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);
    {
        QFile noise(path);
        ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
        // 17 bytes repeated 300 times give 5100 bytes of plain text where a database is expected.
        noise.write(QByteArray("no database here ").repeated(300));
    }
    QStringList alerts;
    // Collects the messages and ends each dialog at once, as a modal one would block the test.
    setAlertDialogRunner([&](QDialog &dialog) {
        alerts << dialog.findChild<QLabel *>(QStringLiteral("tarvequilloAlertMessage"))->text();
        return 0;
    });
    // Reset again after the noise is written, so the deferred start-up does not go on with a
    // connection from before it.
    EquationTemplateStore::instance().resetConnection();
    // A null window is allowed: the panel refresh is skipped and the alert has no parent.
    runDeferredStartup(nullptr);
    // The second run must stay silent, because the problem text is handed out only once.
    runDeferredStartup(nullptr);
    setAlertDialogRunner({});
    ASSERT_EQ(alerts.size(), 1);
    // The damaged file is kept under a new name; the alert has to contain that name so the user
    // can find it.
    const QStringList kept = QDir(templateDataFolder()).entryList({QStringLiteral("*.corrupt-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(alerts.first().contains(kept.first()));
    // The store must be usable again despite the damage.
    EXPECT_TRUE(EquationTemplateStore::instance().isReady());
}

} // namespace
