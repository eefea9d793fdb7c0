// The insert palette's actions on the core: the frame around every id, the
// symbols and their undo steps.
#include "editor/construct/Fraction.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/PaletteActions.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"

#include "editor/frontend/tests/PageCoreTest.h"
#include <QApplication>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Wraps what the tests compare before and after an action: the caret, the text of the line, the
// saved bytes and the number of undo steps.
class PaletteActionTest : public PageCoreTest
{
protected:
    UI::Cursor &cursor() { return *scene->cursor(); }
    // Reads the first text of the first row and stops at the first construct. That is enough for
    // symbols, which join the text they are put into.
    std::u16string lineText() const { return scene->rootPile->row(0)->firstText()->plainText(); }
    std::vector<uint8_t> document() const { return core.exportDocument(); }
    size_t undoSteps() const { return scene->commandStack().undoCount(); }

};

// Ids the palette has nothing for, yet: they must leave document, history
// and caret as they were.
std::vector<int> idsThatChangeNothing()
{
    // Ids below zero and the two extremes of int must be turned away before they are used to look
    // anything up.
    std::vector<int> ids = {-1, INT_MIN, 379, 380, INT_MAX};
    // These six lie in the gap between the symbol ids 0 to 17 and 24 to 28.
    for (int id = 18; id <= 23; ++id)
        ids.push_back(id);
    // Symbols end at 210. Above that the table itself is asked, so an id that gains a construct
    // leaves this list without a change here.
    for (int id = 211; id <= PaletteActions::lastAction; ++id)
        if (!PaletteActions::constructForAction(id))
            ids.push_back(id);
    return ids;
}

// The ids run one after another without an undo between them. As none may change anything, the
// state taken before the loop holds for every round.
TEST_F(PaletteActionTest, IdsWithoutActionChangeNothing)
{
    core.insertText("ab");
    // Puts the caret between "a" and "b", where a jump to either end of the text would show in its
    // position.
    cursor().moveLeft();
    const std::vector<uint8_t> before = document();
    const size_t steps = undoSteps();
    for (int id : idsThatChangeNothing()) {
        SCOPED_TRACE(id);
        core.performAction(id);
        EXPECT_EQ(document(), before);
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_EQ(cursor().activePosition().lockText(), scene->rootPile->row(0)->firstText());
        EXPECT_EQ(cursor().activePosition().position, 1u);
        EXPECT_FALSE(cursor().hasSelection());
    }
}

// Runs the whole range of ids, and two beyond each end, on one growing document. It checks no
// single result, just that the caret keeps a text to stand in and that the whole history can be
// undone.
TEST_F(PaletteActionTest, EveryIdRunsThroughTheFrame)
{
    // In a row, so that later ids land in the slots that earlier ones made.
    for (int id = -2; id <= PaletteActions::lastAction + 2; ++id) {
        core.performAction(id);
        // lockText gives null when the caret's text no longer exists, which would leave the next
        // action without a place to insert.
        ASSERT_NE(cursor().activePosition().lockText(), nullptr) << id;
    }
    EXPECT_FALSE(core.isEmpty());
    // The steps were made inside one another's slots, so they must come off in reverse order down
    // to an empty document.
    while (scene->commandStack().canUndo())
        scene->commandStack().undo();
    EXPECT_TRUE(core.isEmpty());
}

// Checks chosen ids by their exact character, then counts the ids that have any symbol, so that an
// entry lost or added elsewhere in the table also shows.
TEST_F(PaletteActionTest, SymbolIdsInsertTheirOwnCharacter)
{
    struct Case {
        int id;
        char16_t character;
    };
    // The look-alikes that must not be substituted, the shared ids and the
    // items whose image shows a character of its own.
    const Case cases[] = {
        {0, u'\u2264'},   {8, u'\u223C'},   {24, u'\u2026'},  {25, u'\u22EF'},  {69, u'\u2217'},
        {74, u'\u22C5'},  {75, u'\u2219'},  {76, u'\u2022'},  {78, u'\u2329'},  {79, u'\u232A'},
        {80, u'\u301A'},  {94, u'\u2922'},  {97, u'\u2921'},  {101, u'\u21C6'}, {102, u'\u21CB'},
        {104, u'\u21C0'}, {105, u'\u21BD'}, {110, u'\u220D'}, {118, u'\u222A'}, {119, u'\u2229'},
        {136, u'\u221E'}, {141, u'\u0394'}, {143, u'\u03A9'}, {146, u'\u2211'}, {161, u'\u03B1'},
        {166, u'\u03D5'}, {167, u'\u03C6'}, {182, u'\u03C2'}, {207, u'\u03D2'}, {210, u'\u0396'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Empties the line first, so that the text compared below is this one symbol. Without it
        // the symbols would pile up at the same place.
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
        core.performAction(c.id);
        EXPECT_EQ(lineText(), std::u16string(1, c.character));
        EXPECT_EQ(cursor().activePosition().position, 1u);
    }
    int symbols = 0;
    // Each id with a symbol adds 1, because the comparison yields a bool.
    for (int id = 0; id <= PaletteActions::lastAction; ++id)
        symbols += PaletteActions::symbolForAction(id) != 0;
    // The ranges hold 18, 5 and 145 ids, which makes 168. The number has to change along with the
    // table.
    EXPECT_EQ(symbols, 168); // ids 0-17, 24-28 and 66-210
}

// Symbols inserted from the palette without moving the caret join one step, but they do not join
// the typing before them: "x" survives the undo.
TEST_F(PaletteActionTest, SuccessiveSymbolsAtOnePlaceAreOneUndoStep)
{
    core.insertText("x");
    const size_t typed = undoSteps();
    core.performAction(0);   // ≤
    core.performAction(161); // α
    core.performAction(136); // ∞
    EXPECT_EQ(lineText(), u"x\u2264\u03B1\u221E");
    // Three symbols, one step more than after the typing.
    EXPECT_EQ(undoSteps(), typed + 1);
    scene->commandStack().undo();
    EXPECT_EQ(lineText(), u"x");
    EXPECT_EQ(cursor().activePosition().position, 1u);

    // Somewhere else, the next symbol is a step of its own.
    core.performAction(0);
    // The caret steps back over the ≤ just inserted, so the ≥ lands before it and the line reads
    // "x≥≤". The changed place is what keeps the two from merging.
    cursor().moveLeft();
    core.performAction(1);
    EXPECT_EQ(lineText(), u"x\u2265\u2264");
    // One step for each of the two symbols; the step undone above no longer counts.
    EXPECT_EQ(undoSteps(), typed + 2);
}

// A merge changes an existing step instead of pushing a new one, so the redo history has to be
// dropped on that path too. Otherwise a redo would bring back "x" into a text it was not typed in.
TEST_F(PaletteActionTest, MergingASymbolDropsTheRedoHistory)
{
    core.performAction(161); // α
    core.insertText("x");
    // With the typing undone, α's step is again the latest, and the next symbol can join it.
    scene->commandStack().undo(); // "x" can be redone now
    ASSERT_TRUE(scene->commandStack().canRedo());
    core.performAction(162); // β joins α's step
    EXPECT_EQ(lineText(), u"\u03B1\u03B2");
    EXPECT_FALSE(scene->commandStack().canRedo());
    // With nothing to redo, the call must leave the text alone.
    scene->commandStack().redo();
    EXPECT_EQ(lineText(), u"\u03B1\u03B2");
    // A single undo takes both letters, which shows that β did not get a step of its own.
    scene->commandStack().undo();
    EXPECT_EQ(lineText(), u"");
}

// Taking out the selection and putting in the symbol count as one step, and a further symbol still
// joins it. One undo therefore goes from two symbols straight back to "abc".
TEST_F(PaletteActionTest, ASymbolReplacesTheSelectionInOneStep)
{
    core.insertText("abc");
    const size_t typed = undoSteps();
    cursor().selectAll();
    ASSERT_TRUE(cursor().hasSelection());
    core.performAction(0);
    EXPECT_EQ(lineText(), u"\u2264");
    EXPECT_FALSE(cursor().hasSelection());
    core.performAction(1); // merges with the replacement
    EXPECT_EQ(lineText(), u"\u2264\u2265");
    EXPECT_EQ(undoSteps(), typed + 1);
    scene->commandStack().undo();
    EXPECT_EQ(lineText(), u"abc");
}

// The first document line as native data: its child views in order.
std::vector<EquationModel::View> lineChildren(const std::shared_ptr<TypesetScene> &scene)
{
    // Unpacks the model of the whole scene and copies the children of its first line, because the
    // list itself ends with this call. A document without lines gives an empty vector.
    EquationModel::LineList list;
    EXPECT_TRUE(scene->toModel().content().UnpackTo(&list));
    if (list.line_size() == 0)
        return {};
    return {list.line(0).child().begin(), list.line(0).child().end()};
}

// The script level of a slot's one empty text.
uint32_t slotTextLevel(const EquationModel::SubPhrase &slot)
{
    // The slot must hold exactly one text without characters, so this serves right after an
    // insertion, before anything is typed.
    EquationModel::Text text;
    EXPECT_EQ(slot.child_size(), 1);
    EXPECT_TRUE(slot.child(0).content().UnpackTo(&text));
    EXPECT_EQ(Text::modelTextLength(text), 0);
    return text.script_level();
}

// Inserts each fraction between two letters, which shows the split of the text around it, the
// caret, the flags written to the model and an undo that restores the exact bytes.
TEST_F(PaletteActionTest, AConstructGoesInAtTheCaretWithTheCaretInItsFirstSlot)
{
    struct Case {
        int id;
        EquationModel::ViewType kind;
        bool piece;
        bool baselineAligned;
        uint32_t slotLevel;
    };
    // In these rows the piece forms have their slots at script level 1, the others at 0. Id 250
    // differs from 248 in the alignment flag alone.
    const Case cases[] = {
        {246, EquationModel::ViewType_Fraction, false, false, 0},
        {247, EquationModel::ViewType_Fraction, true, false, 1},
        {248, EquationModel::ViewType_SkewedFraction, false, false, 0},
        {249, EquationModel::ViewType_SkewedFraction, true, false, 1},
        {250, EquationModel::ViewType_SkewedFraction, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
        core.insertText("ab");
        // In the middle of the text the insertion has to split it, so that letters are left on
        // both sides of the construct.
        cursor().moveLeft();
        const std::vector<uint8_t> before = document();
        const size_t steps = undoSteps();
        core.performAction(c.id);
        EXPECT_EQ(undoSteps(), steps + 1);

        // "a", the construct, "b": nothing added around it.
        const std::vector<EquationModel::View> children = lineChildren(scene);
        // Any extra empty text beside the construct would raise this count. The assertion also
        // guards the index used below.
        ASSERT_EQ(children.size(), 3u);
        EXPECT_EQ(children[1].view_type(), c.kind);
        const std::shared_ptr<Text> head = scene->rootPile->row(0)->firstText();
        EXPECT_EQ(head->plainText(), u"a");
        const auto construct = head->nextConstruct();
        ASSERT_TRUE(construct);
        EXPECT_EQ(construct->nextText()->plainText(), u"b");

        // The caret at the start of the empty first slot.
        EXPECT_EQ(cursor().activePosition().lockText(), construct->firstSlot()->firstText());
        // Position 0 would fit any empty text, so it means something only together with the check
        // of the text above.
        EXPECT_EQ(cursor().activePosition().position, 0u);
        EXPECT_FALSE(cursor().hasSelection());

        // The two kinds of fraction are different messages. Their slots and flags are copied here
        // so that the checks after the branches serve both.
        google::protobuf::RepeatedPtrField<EquationModel::SubPhrase> slotModels;
        bool piece = false, aligned = false;
        if (c.kind == EquationModel::ViewType_Fraction) {
            EquationModel::Fraction f;
            ASSERT_TRUE(children[1].content().UnpackTo(&f));
            // A field that was not written reads back as its default, so false or 0 alone would
            // not show whether it is there. Its presence is checked first.
            ASSERT_TRUE(f.has_piecefraction() && f.has_nudgex() && f.has_nudgey());
            slotModels = f.child();
            piece = f.piecefraction();
        } else {
            EquationModel::SkewedFraction f;
            ASSERT_TRUE(children[1].content().UnpackTo(&f));
            ASSERT_TRUE(f.has_piecefraction() && f.has_baselinealigned());
            slotModels = f.child();
            piece = f.piecefraction();
            aligned = f.baselinealigned();
        }
        EXPECT_EQ(piece, c.piece);
        EXPECT_EQ(aligned, c.baselineAligned);
        ASSERT_EQ(slotModels.size(), 2);
        EXPECT_EQ(slotTextLevel(slotModels[0]), c.slotLevel);
        EXPECT_EQ(slotTextLevel(slotModels[1]), c.slotLevel);

        // The undo must also join the split text again; two texts "a" and "b" would not give the
        // same bytes.
        scene->commandStack().undo();
        EXPECT_EQ(document(), before);
    }
}

// Inserts each root or script behind an "x" and compares the script level of every slot, and the
// precede flag, with its row.
TEST_F(PaletteActionTest, RootAndScriptIdsFillTheirMessagesAsTheRowsSay)
{
    // The number of levels is also the number of slots expected. The precede flag tells 258 to 260
    // from 255 to 257, which otherwise have the same rows.
    struct Case {
        int id;
        EquationModel::ViewType kind;
        std::vector<uint32_t> slotLevels; // in message field order
        bool precede;
    };
    const Case cases[] = {
        {251, EquationModel::ViewType_SquareRoot, {0}, false},
        {252, EquationModel::ViewType_ScriptedRoot, {0, 1}, false}, // radicand, index
        {255, EquationModel::ViewType_Superscript, {1}, false},
        {256, EquationModel::ViewType_Subscript, {1}, false},
        {257, EquationModel::ViewType_Dualscript, {1, 1}, false},
        {258, EquationModel::ViewType_Superscript, {1}, true},
        {259, EquationModel::ViewType_Subscript, {1}, true},
        {260, EquationModel::ViewType_Dualscript, {1, 1}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
        core.insertText("x");
        const size_t steps = undoSteps();
        core.performAction(c.id);
        EXPECT_EQ(undoSteps(), steps + 1);
        const std::vector<EquationModel::View> children = lineChildren(scene);
        // Nothing was typed behind the construct, yet a text follows it: "x", the construct, and
        // the text after it.
        ASSERT_EQ(children.size(), 3u);
        ASSERT_EQ(children[1].view_type(), c.kind);
        const auto construct = scene->rootPile->row(0)->firstText()->nextConstruct();
        ASSERT_TRUE(construct);
        EXPECT_EQ(cursor().activePosition().lockText(), construct->firstSlot()->firstText());

        // Filled by the branch for the kind, in the order of the rows. Precede stays false for the
        // roots, which have no such check.
        std::vector<uint32_t> levels;
        bool precede = false;
        switch (c.kind) {
        case EquationModel::ViewType_SquareRoot: {
            EquationModel::SquareRoot m;
            ASSERT_TRUE(children[1].content().UnpackTo(&m));
            levels = {slotTextLevel(m.child())};
            break;
        }
        case EquationModel::ViewType_ScriptedRoot: {
            EquationModel::ScriptedRoot m;
            ASSERT_TRUE(children[1].content().UnpackTo(&m));
            // The radicand comes first and then the index, matching {0, 1}: the index is a script
            // and one level smaller.
            levels = {slotTextLevel(m.child()), slotTextLevel(m.power())};
            break;
        }
        case EquationModel::ViewType_Superscript: {
            EquationModel::Superscript m;
            ASSERT_TRUE(children[1].content().UnpackTo(&m));
            ASSERT_TRUE(m.has_precede() && m.has_nudgex() && m.has_nudgey());
            levels = {slotTextLevel(m.child())};
            precede = m.precede();
            break;
        }
        case EquationModel::ViewType_Subscript: {
            EquationModel::Subscript m;
            ASSERT_TRUE(children[1].content().UnpackTo(&m));
            ASSERT_TRUE(m.has_precede());
            levels = {slotTextLevel(m.child())};
            precede = m.precede();
            break;
        }
        // Takes the one kind left in the table. A row of yet another kind needs its own case, or
        // the unpacking here fails.
        default: {
            EquationModel::Dualscript m;
            ASSERT_TRUE(children[1].content().UnpackTo(&m));
            ASSERT_TRUE(m.has_precede());
            EXPECT_FALSE(m.eval());
            levels = {slotTextLevel(m.subscript()), slotTextLevel(m.superscript())};
            precede = m.precede();
        }
        }
        // Comparing whole vectors checks the number of slots along with their levels.
        EXPECT_EQ(levels, c.slotLevels);
        EXPECT_EQ(precede, c.precede);
    }
}

// Like a symbol, a construct takes the place of the selection within its own step, and the caret
// goes to its first slot.
TEST_F(PaletteActionTest, AConstructReplacesTheSelectionInOneStep)
{
    core.insertText("abc");
    const std::vector<uint8_t> typed = document();
    cursor().selectAll();
    core.performAction(246);
    const std::shared_ptr<Text> head = scene->rootPile->row(0)->firstText();
    // The selected letters are gone and the text before the fraction is left empty, not removed: a
    // construct is reached through the text in front of it.
    EXPECT_EQ(head->plainText(), u"");
    ASSERT_TRUE(head->nextConstruct());
    EXPECT_EQ(cursor().activePosition().lockText(), head->nextConstruct()->firstSlot()->firstText());

    // Typing fills the numerator; the fraction and the typing undo apart.
    cursor().insertString(u"1");
    EXPECT_EQ(head->nextConstruct()->firstSlot()->firstText()->plainText(), u"1");
    // The first undo takes the "1" out of the numerator, the second takes the fraction away and
    // brings "abc" back.
    scene->commandStack().undo();
    scene->commandStack().undo();
    EXPECT_EQ(document(), typed);
}

// The core reports the mode as a bool while the scene keeps a number, where 1 stands for display
// layout.
TEST_F(PaletteActionTest, LayoutModeThroughTheCore)
{
    EXPECT_FALSE(core.isDisplayLayout());
    core.setLayoutMode(true);
    EXPECT_TRUE(core.isDisplayLayout());
    EXPECT_EQ(scene->layoutMode, 1);
    core.setLayoutMode(false);
    EXPECT_FALSE(core.isDisplayLayout());
}

// Stands outside the fixture, which would bring a scene along. Actions and queries must cope
// without one.
TEST(PaletteActionsWithoutScene, DoNothing)
{
    // The fixture is not used here, so the application has to be made sure of by hand before the
    // core is created.
    ensureTestApplication();
    VisualEquationEditorCore core; // no math font: no scene
    core.setMathFont("/nonexistent/math.otf");
    // One symbol, one construct and one id without an action, so each way through performAction is
    // tried.
    for (int id : {0, 246, 379})
        core.performAction(id);
    EXPECT_TRUE(core.isEmpty());
    EXPECT_FALSE(core.isDisplayLayout());
}

} // namespace
