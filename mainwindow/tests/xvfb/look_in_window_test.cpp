// What a new user meets first, in the window on the X server: every tool tip
// reads dark on light, the bare controls of the preview bars say what they
// are, and switching modes keeps the window at the size it was given.
#include "cmake/TqQtWait.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/frontend/VisualEquationToolBar.h"
#include "mainwindow/EquationEditorWindow.h"
#include "ui/tests/TestApplication.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"
#include "workspace/LatexEditorWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QScreen>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LookInWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApplication();
        window = std::make_unique<EquationEditorWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        tabs = window->findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
        ASSERT_EQ(tabs.size(), 3);
    }
    void TearDown() override
    {
        QToolTip::hideText();
        window.reset();
    }

    void switchTo(int mode)
    {
        QTest::mouseClick(tabs.at(mode), Qt::LeftButton);
        // Pages lay out and the visual page focuses its editor a turn later.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }

    std::unique_ptr<EquationEditorWindow> window;
    QList<QPushButton *> tabs;
};

QWidget *shownTip()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

// With TQ_SCREENSHOT_DIR set, the tip as the X server shows it.
void saveShot(QWidget *tip, QString name)
{
    const QByteArray dir = qgetenv("TQ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    const QRect r = tip->geometry().adjusted(-4, -4, 4, 4);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    tip->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .save(QStringLiteral("%1/tip-%2.png").arg(QString::fromLocal8Bit(dir), name.left(40)));
}

// The share of the tip's pixels, as the X server shows them, that are light;
// a tip whose background did not paint shows black.
double lightShare(QWidget *tip)
{
    const QRect r = tip->geometry();
    const QImage shot = tip->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    if (shot.isNull() || shot.width() < 3 || shot.height() < 3)
        return 0;
    int light = 0, all = 0;
    for (int y = 1; y < shot.height() - 1; ++y)
        for (int x = 1; x < shot.width() - 1; ++x, ++all)
            light += qGray(shot.pixel(x, y)) > 200;
    return double(light) / all;
}

// Shows each visible widget's tip as the mouse would and returns the tips
// that do not read dark on light.
QStringList unreadableTips(QWidget *root)
{
    QStringList bad;
    QSet<QString> seen;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString text = w->toolTip();
        if (text.isEmpty() || !w->isVisible() || w->rect().isEmpty())
            continue;
        // One tip per class and parent: the palettes repeat their looks.
        const QWidget *parent = w->parentWidget();
        const QString key = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/')
                            + QString::fromLatin1(parent->metaObject()->className()) + parent->objectName();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        QToolTip::showText(w->mapToGlobal(w->rect().center()), text, w);
        QWidget *tip = nullptr;
        if (!QTest::qWaitFor([&] { return (tip = shownTip()) && tip->isVisible(); }, 2000)) {
            bad << text + QStringLiteral(" (not shown)");
            continue;
        }
        QTest::qWait(30);
        const double share = lightShare(tip);
        saveShot(tip, text);
        if (share < 0.6)
            bad << QStringLiteral("%1 on %2 (%3 % light)")
                       .arg(text, QString::fromLatin1(w->metaObject()->className()))
                       .arg(int(share * 100));
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !shownTip(); }, 1000);
    }
    return bad;
}

TEST_F(LookInWindowTest, EveryToolTipReadsDarkOnLight)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        switchTo(mode);
        const QStringList bad = unreadableTips(window.get());
        EXPECT_TRUE(bad.isEmpty()) << qPrintable(bad.join(QLatin1Char('\n')));
    }
}

// Every control of the LaTeX page's preview bar and of the visual tool bar
// says what it is: icons and bare choices (text/path/mixed, a size, a colour
// well, a format) have nothing else to say it.
TEST_F(LookInWindowTest, PreviewAndFormatBarControlsHaveToolTips)
{
    auto controlsWithoutTip = [](QWidget *bar) {
        QStringList missing;
        for (QWidget *w : bar->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                                 || qobject_cast<QAbstractButton *>(w);
            // Buttons that show their own words need no tip.
            const auto *button = qobject_cast<QAbstractButton *>(w);
            if (control && w->toolTip().isEmpty() && !(button && !button->text().isEmpty()))
                missing << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
        }
        return missing;
    };
    QWidget *previewBar = window->latexInstantPage()->findChild<QComboBox *>(
        QStringLiteral("equationPreviewMainFontCombo"))->parentWidget();
    ASSERT_NE(previewBar, nullptr);
    EXPECT_GE(previewBar->findChildren<QComboBox *>().size(), 4);
    EXPECT_TRUE(controlsWithoutTip(previewBar).isEmpty()) << qPrintable(controlsWithoutTip(previewBar).join(u'\n'));

    switchTo(2);
    VisualEquationToolBar *bar = window->visualToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(controlsWithoutTip(bar).isEmpty()) << qPrintable(controlsWithoutTip(bar).join(u'\n'));
    EXPECT_FALSE(bar->sizeLabel()->toolTip().isEmpty());
}

// The window keeps the size it was given through every mode, there and
// back: the size it opens with, then one the user chose.
TEST_F(LookInWindowTest, ModeSwitchesKeepTheWindowSize)
{
    for (const QSize chosen : {QSize(), QSize(1100, 700)}) {
        if (chosen.isValid()) {
            window->resize(chosen);
            (void)QTest::qWaitFor([&] { return window->size() == chosen; }, 2000);
        }
        const QSize given = window->size();
        for (int mode : {2, 0, 1, 2, 0, 2, 1, 0}) {
            SCOPED_TRACE(mode);
            switchTo(mode);
            EXPECT_EQ(window->size(), given);
        }
    }
}

// At the size the window opens with, the engine page shows the preamble's
// five lines whole.
TEST_F(LookInWindowTest, EnginePageShowsTheWholePreambleAtTheOpeningSize)
{
    switchTo(1);
    auto *preamble = window->latexEnginePage()->findChild<LatexEditorWidget *>(
        QStringLiteral("latexEnginePreambleEditor"));
    ASSERT_NE(preamble, nullptr);
    QPlainTextEdit *edit = preamble->editor();
    ASSERT_EQ(edit->document()->blockCount(), 5);
    QTextCursor last(edit->document()->lastBlock());
    last.movePosition(QTextCursor::EndOfBlock);
    const QRect lastLine = edit->cursorRect(last);
    EXPECT_GE(edit->cursorRect(QTextCursor(edit->document())).top(), 0);
    EXPECT_LE(lastLine.bottom(), edit->viewport()->height()) << "viewport " << edit->viewport()->height();
    // Nothing to scroll to: no scroll bar suggests more.
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0);
}

// With TQ_SCREENSHOT_DIR set: the window in each mode, a root followed by
// a plus in the visual editor, and a tip of the LaTeX page's preview bar.
TEST_F(LookInWindowTest, Screenshots)
{
    const QByteArray dir = qgetenv("TQ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "TQ_SCREENSHOT_DIR not set";
    auto shoot = [&](const QString &name) {
        QTest::qWait(300);
        window->screen()->grabWindow(window->winId())
            .save(QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(dir), name));
    };
    QWidget *copy = window->latexInstantPage()->findChild<QComboBox *>(
        QStringLiteral("equationPreviewMainFontCombo"));
    QToolTip::showText(copy->mapToGlobal(copy->rect().center()), copy->toolTip(), copy);
    shoot(QStringLiteral("window-latex-tip"));
    QToolTip::hideText();
    switchTo(1);
    shoot(QStringLiteral("window-engine"));
    switchTo(2);
    auto *editor = window->visualPage()->editorWidget();
    window->activateWindow();
    (void)QTest::qWaitFor([&] { return window->focusWidget() == editor; }, 2000);
    QTest::keyClicks(editor, QStringLiteral("\\sqrt{x} +1+x+1"));
    shoot(QStringLiteral("window-visual-root"));
}

} // namespace
