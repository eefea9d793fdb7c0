// The visual palette inserting into the visual editor inside the main window,
// on a real X server: the strip, the pop-up items and the keys that fill the
// inserted slots. With TQ_SCREENSHOT_DIR set it also saves the window.
#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/edit/Cursor.h"
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "mainwindow/tests/xvfb/PaletteWindowTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Palette groups by their place in the strip.
constexpr int kRelations = 0;       // group01
constexpr int kSymbols = 7;         // group08
constexpr int kSmallGreek = 8;      // group09
constexpr int kFractionsRoots = 11; // group12
constexpr int kScripts = 12;        // group13

// Helpers for finding the caret and the inserted constructs. A line is a chain that alternates
// text runs and constructs, so the tests walk it with nextConstruct() and nextText() from the head
// run.
class PaletteInWindowTest : public PaletteWindowTest
{
protected:
    // Callers compare this pointer with a run's own pointer, so equality means the caret is in
    // that very run, not merely in one with equal text.
    std::shared_ptr<Text> caretRun() const { return scene->cursor()->activePosition().lockText(); }
    std::shared_ptr<Text> lineHead() const { return scene->rootPile->row(0)->firstText(); }

    // The caret stands at the start of the first slot of `construct`.
    static bool caretAtFirstSlot(const std::shared_ptr<TypesetScene> &scene,
                                 const std::shared_ptr<EquationConstruct::Construct> &construct)
    {
        // The construct and its slot are tested before they are used, so a null construct gives
        // false instead of a crash. Offset 0 also has to match: being somewhere in the right run
        // is not enough.
        return construct && construct->firstSlot() &&
               scene->cursor()->activePosition().lockText() == construct->firstSlot()->firstText() &&
               scene->cursor()->activePosition().position == 0;
    }
};

TEST_F(PaletteInWindowTest, StripShowsTwentyGroupsInTwoRowsAndSeventeenQuickItems)
{
    // Button size tells the two kinds apart: 65 by 48 for groups, 38 by 42 for quick items.
    const QList<VisualTemplateGroupButton *> groups = stripButtons(QSize(65, 48));
    ASSERT_EQ(groups.size(), 20);
    // Positions are mapped into the palette's coordinates, so buttons with different parents can
    // still be compared. Each button level with the first one adds 1, the first included.
    const int firstRowY = groups.at(0)->mapTo(palette, QPoint()).y();
    int firstRow = 0;
    for (QWidget *b : groups)
        firstRow += b->mapTo(palette, QPoint()).y() == firstRowY;
    EXPECT_EQ(firstRow, 10);
    EXPECT_EQ(stripButtons(QSize(38, 42)).size(), 17);
}

TEST_F(PaletteInWindowTest, FractionItemPutsTheCaretInTheNumeratorAndKeysFillIt)
{
    pickItem(kFractionsRoots, 0);
    EXPECT_EQ(window->focusWidget(), editor()); // the pop-up took no focus
    // The construct follows the head run even when nothing was typed before it. The cast gives
    // null for any other type, which the next assertion stops on.
    auto fraction = std::dynamic_pointer_cast<EquationConstruct::Fraction>(lineHead()->nextConstruct());
    ASSERT_TRUE(fraction);
    EXPECT_TRUE(caretAtFirstSlot(scene, fraction));
    EXPECT_TRUE(fraction->numerator()->isEmpty());

    type(QStringLiteral("1"));
    // Down moves from the numerator to the denominator, so the two digits must end up in different
    // slots.
    key(Qt::Key_Down);
    type(QStringLiteral("2"));
    EXPECT_EQ(fraction->numerator()->firstText()->plainText(), u"1");
    EXPECT_EQ(fraction->denominator()->firstText()->plainText(), u"2");
    EXPECT_EQ(caretRun(), fraction->denominator()->firstText());
}

TEST_F(PaletteInWindowTest, RootsScriptsAndSymbolsFromTheirGroups)
{
    // Square root, then an n-th root typed into it.
    pickItem(kFractionsRoots, 5);
    auto root = std::dynamic_pointer_cast<EquationConstruct::SquareRoot>(lineHead()->nextConstruct());
    ASSERT_TRUE(root);
    EXPECT_TRUE(caretAtFirstSlot(scene, root));
    pickItem(kFractionsRoots, 6);
    // The caret was inside the square root, so the second root is looked up in that root's slot
    // and not on the line.
    auto nth = std::dynamic_pointer_cast<EquationConstruct::ScriptedRoot>(root->firstSlot()->firstText()->nextConstruct());
    ASSERT_TRUE(nth);
    EXPECT_TRUE(caretAtFirstSlot(scene, nth));
    type(QStringLiteral("y"));
    key(Qt::Key_End); // out of both roots
    EXPECT_EQ(caretRun(), root->nextText());

    // x with a superscript 2.
    type(QStringLiteral("x"));
    pickItem(kScripts, 0);
    // The x stays in the run before the construct; the superscript holds only its own slot, which
    // receives the 2.
    auto power = std::dynamic_pointer_cast<EquationConstruct::Superscript>(root->nextText()->nextConstruct());
    ASSERT_TRUE(power);
    EXPECT_TRUE(caretAtFirstSlot(scene, power));
    type(QStringLiteral("2"));
    EXPECT_EQ(power->firstSlot()->firstText()->plainText(), u"2");
    // Leaves the slot for the run after the superscript; otherwise the next pick would nest inside
    // it.
    key(Qt::Key_Right);

    // A prescript, then ≤, α and ∞ after it.
    pickItem(kScripts, 3);
    // A prescript has the same class as a superscript, so this cast cannot tell them apart; the
    // precede flag checked in the model below does.
    auto prescript = std::dynamic_pointer_cast<EquationConstruct::Superscript>(power->nextText()->nextConstruct());
    ASSERT_TRUE(prescript);
    EXPECT_TRUE(caretAtFirstSlot(scene, prescript));
    key(Qt::Key_Right);
    // Counted after the caret has left the prescript, so that only the three symbol picks are
    // measured. Together they add a single undo step.
    const size_t steps = scene->commandStack().undoCount();
    pickItem(kRelations, 0);
    pickItem(kSmallGreek, 0);
    pickItem(kSymbols, 10);
    EXPECT_EQ(prescript->nextText()->plainText(), u"\u2264\u03B1\u221E");
    EXPECT_EQ(scene->commandStack().undoCount(), steps + 1);

    EquationModel::LineList list;
    ASSERT_TRUE(scene->toModel().content().UnpackTo(&list));
    ASSERT_EQ(list.line_size(), 1);
    const auto &line = list.line(0);
    // Runs count even when empty, so three constructs give 2 * 3 + 1 = 7 children: empty, root, x,
    // superscript, empty, prescript, symbols. Constructs therefore sit at the odd indexes.
    ASSERT_EQ(line.child_size(), 7);
    EXPECT_EQ(line.child(1).view_type(), EquationModel::ViewType_SquareRoot);
    EXPECT_EQ(line.child(3).view_type(), EquationModel::ViewType_Superscript);
    EXPECT_EQ(line.child(5).view_type(), EquationModel::ViewType_Superscript);
    EquationModel::Superscript before;
    ASSERT_TRUE(line.child(5).content().UnpackTo(&before));
    EXPECT_TRUE(before.precede());
}

TEST_F(PaletteInWindowTest, FormulaInInlineAndDisplayLayout)
{
    // x² + √(a/b) ≤ ∞
    type(QStringLiteral("x"));
    pickItem(kScripts, 0);
    type(QStringLiteral("2"));
    key(Qt::Key_Right);
    type(QStringLiteral("+"));
    pickItem(kFractionsRoots, 5);
    // Picked with the caret in the root's slot, so the fraction becomes the radicand.
    pickItem(kFractionsRoots, 0);
    type(QStringLiteral("a"));
    key(Qt::Key_Down);
    type(QStringLiteral("b"));
    // Two steps are needed: the first goes from the denominator to the run after the fraction,
    // still under the root, and the second leaves the root.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    pickItem(kRelations, 0);
    pickItem(kSymbols, 10);

    EquationModel::LineList list;
    ASSERT_TRUE(scene->toModel().content().UnpackTo(&list));
    ASSERT_EQ(list.line_size(), 1);
    // The five children are x, superscript, plus, root and the run holding both symbols.
    ASSERT_EQ(list.line(0).child_size(), 5);
    EquationModel::SquareRoot root;
    ASSERT_TRUE(list.line(0).child(3).content().UnpackTo(&root));
    // An empty run stands on either side of the fraction, which puts it at index 1.
    ASSERT_EQ(root.child().child_size(), 3);
    EXPECT_EQ(root.child().child(1).view_type(), EquationModel::ViewType_Fraction);
    EXPECT_EQ(lineHead()->nextConstruct()->nextText()->plainText(), u"+");

    editor()->setZoom(4.0);
    saveScreenshot(QStringLiteral("palette-formula-inline.png"));
    window->visualPage()->setLayoutMode(1);
    EXPECT_TRUE(window->visualPage()->isDisplayLayout());
    // The mode is set through the page, so the scene's own field is checked to show that the
    // change reached it.
    EXPECT_EQ(scene->layoutMode, 1);
    saveScreenshot(QStringLiteral("palette-formula-display.png"));
    window->visualPage()->setLayoutMode(0);
    EXPECT_FALSE(window->visualPage()->isDisplayLayout());
}

} // namespace
