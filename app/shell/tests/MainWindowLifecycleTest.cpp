#include "ui/tests/TestApplication.h"
#include "ui/AlertDialogRunner.h"
#include "mainwindow/EquationEditorWindow.h"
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
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QApplication &app()
{
    return testApplication();
}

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
        delete std::exchange(slot, nullptr);
        QCoreApplication::processEvents();
    }

    EquationEditorWindow *slot = nullptr;
};

TEST_F(MainWindowLifecycleTest, ShowRequestWhileVisibleOnlyRaises)
{
    showMainWindow(&app(), &slot);
    ASSERT_NE(slot, nullptr);
    EquationEditorWindow *first = slot;
    EXPECT_TRUE(first->isVisible());

    showMainWindow(&app(), &slot);
    EXPECT_EQ(slot, first);
    EXPECT_EQ(editorWindowCount(), 1);

    // A hidden window is replaced by a new one.
    QPointer<EquationEditorWindow> hidden(first);
    first->hide();
    showMainWindow(&app(), &slot);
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
        closed = slot;
        closeAccepted = slot->close();
        QTimer::singleShot(50, &app(), [&] {
            EXPECT_TRUE(closed.isNull());
            EXPECT_EQ(slot, nullptr);
            EXPECT_EQ(editorWindowCount(), 0);
            showMainWindow(&app(), &slot);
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
    showMainWindow(&app(), &slot, [&] { return ++asked, allow; });
    QPointer<EquationEditorWindow> window(slot);
    EXPECT_FALSE(window->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    allow = true;
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    EXPECT_EQ(slot, nullptr);
}

TEST_F(MainWindowLifecycleTest, DeferredStartupRunsAfterTheWindowShows)
{
    showMainWindow(&app(), &slot);
    EXPECT_TRUE(QTest::qWaitFor([] {
        return LatexRenderBridge::instance().state() != LatexRenderBridge::Idle
            && TextOcrManager::instance().sessionState() != OcrSessionState::None
            && LatexOcrManager::instance().sessionState() != OcrSessionState::None;
    }, 5000));
}

TEST_F(MainWindowLifecycleTest, DeferredStartupNamesADamagedTemplateDatabaseItKeptOnce)
{
    EquationTemplateStore::instance().resetConnection();
    const QString path = EquationTemplateStore::instance().databasePath();
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);
    {
        QFile noise(path);
        ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
        noise.write(QByteArray("no database here ").repeated(300));
    }
    QStringList alerts;
    setAlertDialogRunner([&](QDialog &dialog) {
        alerts << dialog.findChild<QLabel *>(QStringLiteral("tarvequilloAlertMessage"))->text();
        return 0;
    });
    EquationTemplateStore::instance().resetConnection();
    runDeferredStartup(nullptr);
    runDeferredStartup(nullptr);
    setAlertDialogRunner({});
    ASSERT_EQ(alerts.size(), 1);
    const QStringList kept = QDir(templateDataFolder()).entryList({QStringLiteral("*.corrupt-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(alerts.first().contains(kept.first()));
    EXPECT_TRUE(EquationTemplateStore::instance().isReady());
}

} // namespace
