// The palette's marks on characters and its accent, line, vector,
// strike-out, long-division and box constructs, through the core.
#include "editor/construct/Accent.h"
#include "editor/construct/LongDivision.h"
#include "editor/construct/SlotDecorations.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"

#include "editor/frontend/tests/PageCoreTest.h"
#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads marks and undo steps straight from the scene, while the tests act through the core's
// palette ids, so the result is checked independently of the call that made it.
class MarkPalette : public PageCoreTest
{
protected:
    UI::Cursor &cursor() { return *scene->cursor(); }
    std::shared_ptr<Text> run() const { return scene->cursor()->activePosition().lockText(); }
    size_t undoSteps() const { return scene->commandStack().undoCount(); }
    // Codes of the marks on the character that ends at the caret, in the order the text holds
    // them. With the caret after a lone "x" the position is 1 and the marks of "x" are returned.
    std::vector<int> marksBeforeCaret() const
    {
        std::vector<int> codes;
        for (const Embellishment &e : run()->embellishmentsBefore(int(scene->cursor()->activePosition().position)))
            codes.push_back(e.code);
        return codes;
    }
    // Empties the undo stack on the scene itself, which also takes back typing, not only palette
    // insertions.
    void undoAll()
    {
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
    }
};

// Applies eleven marks to one character and checks the complete list after each, so a mark that
// replaced or reordered an earlier one would be noticed at once.
TEST_F(MarkPalette, MarksStackOnTheCharacterBeforeTheCaretOneUndoStepEach)
{
    // Prime, double prime, dot, double dot, hat, tilde, vector arrow, bar,
    // then the three strokes.
    const std::vector<std::pair<int, int>> picks = {{30, 5},  {31, 6},  {39, 2},  {40, 3},  {51, 9}, {48, 8},
                                                    {56, 11}, {47, 17}, {34, 10}, {35, 16}, {36, 21}};
    core.insertText("x");
    std::vector<int> expected;
    for (const auto &[id, code] : picks) {
        SCOPED_TRACE(id);
        const size_t before = undoSteps();
        core.performAction(id);
        // The new code is expected at the end: after ids 30 and 31 the list is 5, 6.
        expected.push_back(code);
        EXPECT_EQ(marksBeforeCaret(), expected);
        EXPECT_EQ(undoSteps(), before + 1);
    }
    // Marks belong to the character and are not text, so the run still holds one letter.
    EXPECT_EQ(run()->plainText(), u"x");

    // Clear takes all of them in one step; undo puts them back in order.
    core.performAction(29);
    EXPECT_TRUE(marksBeforeCaret().empty());
    scene->commandStack().undo();
    EXPECT_EQ(marksBeforeCaret(), expected);

    // Backspace peels the newest mark first, then deletes the character.
    for (size_t n = expected.size(); n > 0; --n) {
        // With eleven marks, eleven backspaces leave "x" in place and the twelfth, after the loop,
        // removes it.
        cursor().deleteBackward();
        expected.pop_back();
        EXPECT_EQ(marksBeforeCaret(), expected);
        EXPECT_EQ(run()->plainText(), u"x");
    }
    cursor().deleteBackward();
    EXPECT_EQ(run()->plainText(), u"");
}

// Covers the two special caret states: nothing before the caret, where mark and clear must both be
// no-ops, and a selection, which is deleted before the mark is set.
TEST_F(MarkPalette, MarksNeedACharacterBeforeTheCaretAndReplaceASelection)
{
    core.insertText("ab");
    cursor().moveToLineStart();
    // Counted after typing, so the later comparisons see only the steps made by the palette ids.
    const size_t before = undoSteps();
    core.performAction(30);
    core.performAction(29);
    EXPECT_EQ(undoSteps(), before);
    // Position 1 is the end of "a": the mark must not have jumped to the character after the caret
    // either.
    EXPECT_TRUE(run()->embellishmentsBefore(1).empty());

    // With "b" selected: the selection goes and "a" gets the mark, in one step.
    cursor().moveRight();
    // From the line start, one step right passes "a" and the extension then covers just "b".
    cursor().extendRight();
    core.performAction(32);
    EXPECT_EQ(run()->plainText(), u"a");
    EXPECT_EQ(marksBeforeCaret(), std::vector<int>{18});
    // Deletion and mark share one step. If they were two, the single undo below would bring back
    // only the mark's old state and not "b".
    EXPECT_EQ(undoSteps(), before + 1);
    scene->commandStack().undo();
    EXPECT_EQ(run()->plainText(), u"ab");
    EXPECT_TRUE(run()->embellishmentsBefore(1).empty());
}

// Puts marks on two neighbouring characters, so that a load which shifted them by one position
// would be caught, then compares lists and bytes.
TEST_F(MarkPalette, MarksSurviveSavingAndLoading)
{
    core.insertText("x");
    core.performAction(51); // hat
    core.performAction(34); // slash
    core.insertText("y");
    core.performAction(32); // triple prime
    const std::vector<uint8_t> saved = core.exportDocument();

    VisualEquationEditorCore other;
    other.setMathFont(defaultMathFontPath());
    other.loadDocument(saved);
    auto line = other.typesetScene()->rootPile->row(0)->firstText();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->plainText(), u"xy");
    std::vector<int> x, y;
    // Index 1 asks for the character "x" and index 2 for "y", since the index is the position
    // after the character.
    for (const Embellishment &e : line->embellishmentsBefore(1))
        x.push_back(e.code);
    for (const Embellishment &e : line->embellishmentsBefore(2))
        y.push_back(e.code);
    // Hat before slash, the order in which they were applied; the order must survive the file as
    // well.
    EXPECT_EQ(x, (std::vector<int>{9, 10}));
    EXPECT_EQ(y, std::vector<int>{18});
    EXPECT_EQ(other.exportDocument(), saved);
}

// The message of the construct that the line holds after its first text.
EquationModel::View firstConstruct(const std::shared_ptr<TypesetScene> &scene)
{
    // Reads the scene's own model and not the view objects. A line with fewer than two children
    // gives an empty View, which the caller's check of the kind has to catch.
    EquationModel::LineList list;
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns a View.
    EXPECT_TRUE(scene->toModel().content().UnpackTo(&list));
    if (list.line_size() == 0 || list.line(0).child_size() < 2)
        return {};
    return list.line(0).child(1);
}

// Runs one table through a single core: insert, type into the slot, read the model back, reduce
// the flags to one number, compare, undo.
TEST_F(MarkPalette, ConstructIdsInsertTheirKindWithTheirFlagsInOneStep)
{
    struct Case {
        int id;
        EquationModel::ViewType kind;
        // accent_char, doubleLine, or the flag bits in the order of the
        // view-state flag byte.
        unsigned value;
    };
    using V = EquationModel::ViewType;
    // The values are put together with the same bits that the branches below compute. Id 309, for
    // instance, is 1 | 2 | 8 = 11: arrow under the slot, harpoon, right arrow.
    const Case cases[] = {
        {295, V::ViewType_Accent, 771},       {296, V::ViewType_Accent, 770},
        {297, V::ViewType_Accent, 9696},      {298, V::ViewType_Accent, 9698},
        {299, V::ViewType_OverLine, 0},       {300, V::ViewType_OverLine, 1},
        {301, V::ViewType_UnderLine, 0},      {302, V::ViewType_UnderLine, 1},
        {303, V::ViewType_Vector, 8},         {304, V::ViewType_Vector, 4},
        {305, V::ViewType_Vector, 2 | 8},     {306, V::ViewType_Vector, 4 | 8},
        {307, V::ViewType_Vector, 1 | 8},     {308, V::ViewType_Vector, 1 | 4},
        {309, V::ViewType_Vector, 1 | 2 | 8}, {310, V::ViewType_Vector, 1 | 4 | 8},
        {311, V::ViewType_OverstrikeCrossOut, 1}, {312, V::ViewType_OverstrikeCrossOut, 2 | 4},
        {313, V::ViewType_OverstrikeCrossOut, 2}, {314, V::ViewType_OverstrikeCrossOut, 4},
        {253, V::ViewType_LongDivision, 0},   {254, V::ViewType_LongDivision, 1},
        {374, V::ViewType_Box, 2 | 8},        {375, V::ViewType_Box, 4 | 8},
        {376, V::ViewType_Box, 2 | 16},       {377, V::ViewType_Box, 4 | 16},
        {378, V::ViewType_Box, 2 | 4 | 8 | 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        undoAll();
        const size_t before = undoSteps();
        core.performAction(c.id);
        EXPECT_EQ(undoSteps(), before + 1);
        // The caret is in the (first) slot: "a+b" goes there.
        core.insertText("a+b");
        const EquationModel::View node = firstConstruct(scene);
        // Fatal, since the value computed below has no meaning for a node of another kind.
        ASSERT_EQ(node.view_type(), c.kind);
        unsigned value = 0;
        std::string slotText;
        // Leaves slotText empty when the slot has no leading text with a fragment, so the
        // comparison with "a+b" fails and nothing is read out of range.
        auto firstText = [&](const EquationModel::SubPhrase &p) {
            EquationModel::Text t;
            if (p.child_size() > 0 && p.child(0).content().UnpackTo(&t) && t.fragmentlist_size() > 0)
                slotText = t.fragmentlist(0).content();
        };
        // UnpackTo succeeds only for the message type that was packed, which selects the branch.
        // If none fits, value stays 0 and slotText stays empty, and the text check reports it.
        if (EquationModel::Accent m; node.content().UnpackTo(&m)) {
            value = m.accent_char();
            firstText(m.child());
        } else if (EquationModel::OverLine m; c.kind == V::ViewType_OverLine && node.content().UnpackTo(&m)) {
            // An absent field and a false one both count as a single line.
            value = m.has_doubleline() && m.doubleline();
            firstText(m.child());
        } else if (EquationModel::UnderLine m; c.kind == V::ViewType_UnderLine && node.content().UnpackTo(&m)) {
            value = m.has_doubleline() && m.doubleline();
            firstText(m.child());
        } else if (EquationModel::Vector m; node.content().UnpackTo(&m)) {
            // Shifts bind tighter than the bitwise or, so each flag lands on its own bit. A
            // harpoon with a right arrow gives 2 | 8 = 10, as for id 305.
            value = m.arrowunderslot() | m.harpoon() << 1 | m.hasleftarrow() << 2 | m.hasrightarrow() << 3;
            firstText(m.mainslot());
        } else if (EquationModel::OverstrikeCrossOut m; node.content().UnpackTo(&m)) {
            // Id 312 sets both slashes and no horizontal line: 2 | 4 = 6.
            value = m.horizontal() | m.slashup() << 1 | m.slashdown() << 2;
            firstText(m.mainslot());
        } else if (EquationModel::LongDivision m; node.content().UnpackTo(&m)) {
            // Here the number tells only whether the second slot exists; its content is not looked
            // at.
            value = m.has_smallslot();
            firstText(m.mainslot());
        } else if (EquationModel::Box m; node.content().UnpackTo(&m)) {
            // Bit 0 is the rounded corner and the sides follow. A box with all four sides and
            // square corners gives 2 + 4 + 8 + 16 = 30.
            value = m.useroundcorner() | m.hasleftside() << 1 | m.hasrightside() << 2 | m.hastopside() << 3 |
                    m.hasbottomside() << 4;
            firstText(m.mainslot());
        }
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(slotText, "a+b");
        // Undoing the typing and the insertion leaves the empty line.
        undoAll();
        EXPECT_TRUE(core.isEmpty());
    }
}

} // namespace
