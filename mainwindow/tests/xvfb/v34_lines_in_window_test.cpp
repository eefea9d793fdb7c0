// The visual editor in the main window on a real X server: Tab, Shift+Tab,
// Up and Down through the slots of fractions, roots and scripts, and a
// mouse drag that selects across three lines. With TQ_SCREENSHOT_DIR set it
// saves what the window shows at each stop.
#include "cmake/TqQtWait.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "mainwindow/tests/xvfb/VisualPageInWindow.h"

#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Palette actions: a stacked fraction, a square root, a superscript after.
constexpr int kFraction = 246;
constexpr int kSquareRoot = 251;
constexpr int kSuperscript = 255;

class LinesInWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        showVisualPage(window);
        ASSERT_FALSE(HasFatalFailure());
        scene = window->visualPage()->visualEngine()->editorCore()->typesetScene();
        ASSERT_TRUE(scene);
        editor()->setZoom(3.0);
    }

    void TearDown() override { window.reset(); }

    TypesetSceneQtWidget *editor() const { return window->visualPage()->editorWidget(); }
    void type(const QString &text) { QTest::keyClicks(editor(), text); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(editor(), k, m); }
    std::shared_ptr<Text> caretRun() const { return scene->cursor()->activePosition().lockText(); }
    std::shared_ptr<SubPhrase> row(int i) const { return scene->rootPile->row(i); }

    // The widget point of character boundary `position` in `run`, mid-height.
    QPoint pointAt(const std::shared_ptr<Text> &run, int position) const
    {
        const auto [x, y] = run->origin();
        const double z = editor()->zoom();
        const double m = editor()->margin();
        const double sceneX = m + x + (position == 0 ? 0 : run->xAfter(0, position));
        return QPoint(int((sceneX + 0.5) * z), int((m + y + (run->ascent + run->descent) / 2) * z));
    }

    void saveScreenshot(const QString &name)
    {
        const QByteArray dir = qgetenv("TQ_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        editor()->refresh();
        QCoreApplication::processEvents();
        // From the X server: the editor draws itself outside Qt's backing store.
        const QRect area(editor()->mapToGlobal(QPoint(0, 0)), editor()->size());
        window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }

    std::unique_ptr<EquationEditorWindow> window;
    std::shared_ptr<TypesetScene> scene;
};

TEST_F(LinesInWindowTest, TabShiftTabUpAndDownWalkTheSlots)
{
    // a + 1/2 + √x · y² =
    type(QStringLiteral("a+"));
    window->visualPage()->performVisualAction(kFraction);
    type(QStringLiteral("1"));
    key(Qt::Key_Down);
    type(QStringLiteral("2"));
    key(Qt::Key_Right);
    type(QStringLiteral("+"));
    window->visualPage()->performVisualAction(kSquareRoot);
    type(QStringLiteral("x"));
    key(Qt::Key_Right);
    type(QStringLiteral("y"));
    window->visualPage()->performVisualAction(kSuperscript);
    type(QStringLiteral("2"));
    key(Qt::Key_Right);
    type(QStringLiteral("="));

    auto fraction = std::dynamic_pointer_cast<EquationConstruct::Fraction>(row(0)->firstText()->nextConstruct());
    ASSERT_TRUE(fraction);
    auto root = std::dynamic_pointer_cast<EquationConstruct::SquareRoot>(fraction->nextText()->nextConstruct());
    ASSERT_TRUE(root);
    auto power = std::dynamic_pointer_cast<EquationConstruct::Superscript>(root->nextText()->nextConstruct());
    ASSERT_TRUE(power);
    const auto numerator = fraction->numerator()->firstText();
    const auto denominator = fraction->denominator()->firstText();
    const auto radicand = root->firstSlot()->firstText();
    const auto exponent = power->firstSlot()->firstText();
    EXPECT_EQ(numerator->plainText(), u"1");
    EXPECT_EQ(denominator->plainText(), u"2");
    EXPECT_EQ(radicand->plainText(), u"x");
    EXPECT_EQ(exponent->plainText(), u"2");
    EXPECT_EQ(power->nextText()->plainText(), u"=");

    // Tab from the line's start visits every slot in reading order; a run
    // that only leads to the next construct is passed.
    key(Qt::Key_Home);
    EXPECT_EQ(caretRun(), row(0)->firstText());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::shared_ptr<Text> run;
        const char *shot;
    } walk[] = {
        {Qt::Key_Tab, Qt::NoModifier, numerator, "slots-1-numerator.png"},
        {Qt::Key_Down, Qt::NoModifier, denominator, "slots-2-denominator-by-down.png"},
        {Qt::Key_Up, Qt::NoModifier, numerator, nullptr},
        {Qt::Key_Tab, Qt::NoModifier, denominator, nullptr},
        {Qt::Key_Tab, Qt::NoModifier, radicand, "slots-3-radicand-by-tab.png"},
        {Qt::Key_Tab, Qt::NoModifier, exponent, "slots-4-exponent-by-tab.png"},
        {Qt::Key_Tab, Qt::NoModifier, power->nextText(), nullptr},
        {Qt::Key_Backtab, Qt::ShiftModifier, exponent, nullptr},
        {Qt::Key_Backtab, Qt::ShiftModifier, radicand, nullptr},
        {Qt::Key_Backtab, Qt::ShiftModifier, denominator, "slots-5-denominator-by-shift-tab.png"},
        {Qt::Key_Up, Qt::NoModifier, numerator, nullptr},
    };
    for (const auto &step : walk) {
        key(step.key, step.modifiers);
        EXPECT_EQ(caretRun(), step.run) << "after key " << step.key;
        EXPECT_FALSE(scene->cursor()->hasSelection());
        if (step.shot)
            saveScreenshot(QString::fromLatin1(step.shot));
    }
}

TEST_F(LinesInWindowTest, ADragSelectsAcrossThreeLines)
{
    type(QStringLiteral("x+1=y"));
    key(Qt::Key_Return);
    type(QStringLiteral("second line"));
    key(Qt::Key_Return);
    type(QStringLiteral("z=3"));
    ASSERT_EQ(scene->rootPile->rowCount, 3);

    // From after "x+" in line 1 to after "z" in line 3.
    const QPoint from = pointAt(row(0)->firstText(), 2);
    const QPoint to = pointAt(row(2)->firstText(), 1);
    QTest::mousePress(editor(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(editor(), pointAt(row(1)->firstText(), 4));
    QTest::mouseMove(editor(), to);
    QTest::mouseRelease(editor(), Qt::LeftButton, Qt::NoModifier, to);

    ASSERT_TRUE(scene->cursor()->hasSelection());
    const TextCursor anchor = scene->cursor()->anchorPosition();
    const TextCursor active = scene->cursor()->activePosition();
    EXPECT_EQ(anchor.lockText(), row(0)->firstText());
    EXPECT_EQ(anchor.position, 2u);
    EXPECT_EQ(active.lockText(), row(2)->firstText());
    EXPECT_EQ(active.position, 1u);
    saveScreenshot(QStringLiteral("selection-three-lines.png"));

    // The copy holds the tail of line 1, line 2 and the head of line 3;
    // cutting it joins what is left into one line, and undo brings all back.
    const std::string before = scene->toModel().SerializeAsString();
    key(Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(scene->rootPile->rowCount, 1);
    EXPECT_EQ(row(0)->firstText()->plainText(), u"x+=3");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(scene->toModel().SerializeAsString(), before);
}

} // namespace
