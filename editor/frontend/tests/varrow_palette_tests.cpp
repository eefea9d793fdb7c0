// The arrow palette (group17) on the page's core: what each id inserts, the
// caret and its attribute, one undo step; and a stored document holding
// arrows with slots that loads, is edited, saves back to its own bytes and
// exports its view state.
#include "TqTestPaths.h"

#include "editor/construct/ArrowWithSlots.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateReader.h"

#include "ui/fonts/MathFontCatalog.h"

#include "editor/frontend/tests/PageCoreTest.h"
#include <QApplication>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace EquationConstruct;

// The page fixture supplies the core and the scene. These shortcuts give the caret, a full undo
// and the first line of the saved model.
class ArrowPalette : public PageCoreTest
{
protected:
    UI::Cursor &cursor() { return *scene->cursor(); }
    // Undoes until the history has nothing left, so that ids can be tried one after another in the
    // same scene, each from the same starting document.
    void undoAll()
    {
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
    }
    // Turns the whole scene into its model and unpacks that as a line list. The line is returned
    // by value because the list dies with the call. Without lines the result is a default Line
    // with no children, so callers check child_size before they index.
    EquationModel::Line line() const
    {
        EquationModel::LineList list;
        EXPECT_TRUE(scene->toModel().content().UnpackTo(&list));
        return list.line_size() > 0 ? list.line(0) : EquationModel::Line();
    }

};

// The fragment attribute of a text node that holds no characters.
EquationModel::TextAttribute emptyTextAttribute(const EquationModel::View &node)
{
    // An empty text still has one fragment. It holds no characters but keeps the attribute, and
    // that is how the style of an empty slot can be read at all.
    EquationModel::Text text;
    EXPECT_EQ(node.view_type(), EquationModel::ViewType_Text);
    EXPECT_TRUE(node.content().UnpackTo(&text));
    EXPECT_EQ(Text::modelTextLength(text), 0);
    EXPECT_EQ(text.fragmentlist_size(), 1);
    EXPECT_EQ(text.script_level(), 0u);
    // The expectations above report a failure but let the function go on, so the fragment count is
    // tested again before the first one is read.
    return text.fragmentlist_size() > 0 ? text.fragmentlist(0).attribute() : EquationModel::TextAttribute();
}

// Walks the ids 315 to 341 in one scene. Each round starts from the undone document, inserts one
// arrow, checks the model and the caret, types into the slot and undoes everything again.
TEST_F(ArrowPalette, EveryIdInsertsItsArrowWithEmptySlotsAndTheCaretInTheFirst)
{
    using V = EquationModel::ViewType;
    // Per run of three: the arrow's values; per place in the run: the kind.
    struct Run {
        bool single;
        int type; // SingleArrowType or DoubleArrowType
        bool harpoon;
    };
    // Nine runs of three ids each: 315 to 323 are single arrows, 324 to 332 double arrows and 333
    // to 341 harpoon pairs. The order of the rows is the order of the ids, so a row may not be
    // moved on its own.
    const Run runs[] = {{true, EquationModel::SingleArrowTypeRight, false},
                        {true, EquationModel::SingleArrowTypeLeft, false},
                        {true, EquationModel::SingleArrowTypeLeftAndRight, false},
                        {false, EquationModel::DoubleArrowTypeNormal, false},
                        {false, EquationModel::DoubleArrowTypeLargeOverSmall, false},
                        {false, EquationModel::DoubleArrowTypeSmallOverLarge, false},
                        {false, EquationModel::DoubleArrowTypeNormal, true},
                        {false, EquationModel::DoubleArrowTypeLargeOverSmall, true},
                        {false, EquationModel::DoubleArrowTypeSmallOverLarge, true}};
    // Indexed by the place in a run: slot above, slot below, both. The double kinds follow in the
    // same order, because one index serves both arrays.
    const V singleKinds[] = {V::ViewType_SingleArrowWithUpSlot, V::ViewType_SingleArrowWithBottomSlot,
                             V::ViewType_SingleArrowWithUpAndBottomSlot};
    const V doubleKinds[] = {V::ViewType_DoubleArrowWithUpSlot, V::ViewType_DoubleArrowWithBottomSlot,
                             V::ViewType_DoubleArrowWithUpAndBottomSlot};
    // The bytes of the document before any action. Every round must come back to them.
    const std::vector<uint8_t> empty = core.exportDocument();
    for (int id = 315; id <= 341; ++id) {
        SCOPED_TRACE(id);
        // For example, id 338 is 23 past 315: 23 / 3 = 7 picks the harpoon pair LargeOverSmall,
        // and 23 % 3 = 2 the kind with both slots.
        const Run &run = runs[(id - 315) / 3];
        const int place = (id - 315) % 3;
        undoAll();
        // Taken after the undo, so that the difference below counts the steps of this one action.
        const size_t before = scene->commandStack().undoCount();
        core.performAction(id);
        EXPECT_EQ(scene->commandStack().undoCount(), before + 1);

        const EquationModel::Line l = line();
        // An arrow put into an empty line lies between two texts, which makes it child 1. The test
        // must stop here on another count, because the children are indexed below.
        ASSERT_EQ(l.child_size(), 3);
        const EquationModel::View &node = l.child(1);
        ASSERT_EQ(node.view_type(), run.single ? singleKinds[place] : doubleKinds[place]);
        // The start values match no expected result. If none of the messages below unpacks, type
        // and nudges stay at -1 and the checks fail instead of passing on defaults.
        int type = -1;
        bool harpoon = false, hasUp = false, hasBottom = false;
        int32_t nudges = -1;
        EquationModel::SubPhrase up, bottom;
        EquationModel::TextAttribute attribute;
        // The six messages are unrelated types with the same accessors, so a generic lambda reads
        // what they share. Joining the nudges with a bitwise or gives 0 exactly when both are 0.
        // The harpoon flag is read apart, in the branches for double arrows.
        auto take = [&](const auto &m) {
            type = m.arrowtype();
            attribute = m.attribute();
            nudges = m.nudgex() | m.nudgey();
        };
        // UnpackTo succeeds when the packed type is that of the target message, so at most one
        // branch runs. Each branch sets the flags and slots its own kind has; the others keep
        // false and an empty phrase.
        if (EquationModel::SingleArrowWithUpSlot m; node.content().UnpackTo(&m))
            take(m), hasUp = m.has_upslot(), up = m.upslot();
        else if (EquationModel::SingleArrowWithBottomSlot m; node.content().UnpackTo(&m))
            take(m), hasBottom = m.has_bottomslot(), bottom = m.bottomslot();
        else if (EquationModel::SingleArrowWithUpAndBottomSlot m; node.content().UnpackTo(&m))
            take(m), hasUp = m.has_upslot(), up = m.upslot(), hasBottom = m.has_bottomslot(),
                     bottom = m.bottomslot();
        else if (EquationModel::DoubleArrowWithUpSlot m; node.content().UnpackTo(&m))
            take(m), harpoon = m.harpoon(), hasUp = m.has_upslot(), up = m.upslot();
        else if (EquationModel::DoubleArrowWithBottomSlot m; node.content().UnpackTo(&m))
            take(m), harpoon = m.harpoon(), hasBottom = m.has_bottomslot(), bottom = m.bottomslot();
        else if (EquationModel::DoubleArrowWithUpAndBottomSlot m; node.content().UnpackTo(&m))
            take(m), harpoon = m.harpoon(), hasUp = m.has_upslot(), up = m.upslot(),
                     hasBottom = m.has_bottomslot(), bottom = m.bottomslot();
        EXPECT_EQ(type, run.type);
        EXPECT_EQ(harpoon, run.harpoon);
        EXPECT_EQ(nudges, 0);
        // Place 0 has the upper slot alone, place 1 the lower one alone and place 2 both.
        EXPECT_EQ(hasUp, place != 1);
        EXPECT_EQ(hasBottom, place != 0);

        // The arrow, its slots' texts and the texts around it carry the
        // caret's attribute; no slot is made smaller.
        const std::string caret = emptyTextAttribute(l.child(0)).SerializeAsString();
        // Protobuf messages have no equality operator, so attributes are compared by their
        // serialized bytes.
        EXPECT_EQ(emptyTextAttribute(l.child(2)).SerializeAsString(), caret);
        // A null entry stands for a slot that this kind of arrow lacks.
        for (const EquationModel::SubPhrase *slot : {hasUp ? &up : nullptr, hasBottom ? &bottom : nullptr})
            if (slot) {
                ASSERT_EQ(slot->child_size(), 1);
                EXPECT_EQ(emptyTextAttribute(slot->child(0)).SerializeAsString(), caret);
            }
        EXPECT_TRUE(attribute.has_style());

        // The caret stands in the first slot: the one above when there is one.
        const auto construct = scene->rootPile->row(0)->firstText()->nextConstruct();
        ASSERT_TRUE(construct);
        // Compares the text objects themselves. All slots are empty here, so comparing their
        // contents could not tell one slot from the other.
        EXPECT_EQ(cursor().activePosition().lockText(), construct->firstSlot()->firstText());
        core.insertText("k");
        EXPECT_EQ(construct->firstSlot()->firstText()->plainText(), u"k");
        // Takes back the typed letter and the arrow; the export must then equal the first one byte
        // for byte.
        undoAll();
        EXPECT_EQ(core.exportDocument(), empty);
    }
}

// Id 339 is 24 past 315, so it is run 8, place 0: a harpoon pair SmallOverLarge with a slot above.
TEST_F(ArrowPalette, AHarpoonPairReadsBackAsTheSameArrow)
{
    core.performAction(339);
    core.insertText("k");
    const std::vector<uint8_t> saved = core.exportDocument();
    // A second core, so that what is checked can come only from the saved bytes. It gets its math
    // font before the document, because a core without one has no scene to load into.
    VisualEquationEditorCore other;
    other.setMathFont(defaultMathFontPath());
    other.loadDocument(saved);
    // The cast gives null for any other kind of construct, so the assertion below also checks the
    // kind.
    auto arrow = std::dynamic_pointer_cast<DoubleArrowWithUpSlot>(
        other.typesetScene()->rootPile->row(0)->firstText()->nextConstruct());
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->arrows.harpoon);
    EXPECT_EQ(arrow->arrows.pairKind, 1);
    EXPECT_EQ(arrow->slot->firstText()->plainText(), u"k");
    EXPECT_EQ(other.exportDocument(), saved);
}

// A stored equation "a", a two-way arrow with k→∞ above and n below, "=",
// a harpoon pair (short over long) with x above, "b", as the editor saves it.
std::vector<uint8_t> storedDocument()
{
    // Read from the source tree as protobuf text. If the file cannot be opened the text stays
    // empty, no bytes come out, and the caller's check for an empty document stops the test.
    std::ifstream file(std::string(TQ_SOURCE_DIR) + "/editor/frontend/tests/data/varrow_arrows.document.txt");
    std::stringstream text;
    text << file.rdbuf();
    EquationModel::View document;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text.str(), &document));
    // The message is serialized again here, so the caller compares the editor's export with wire
    // bytes and not with the text form.
    const std::string bytes = document.SerializeAsString();
    return {bytes.begin(), bytes.end()};
}

TEST_F(ArrowPalette, AStoredDocumentLoadsEditsSavesItsOwnBytesAndExports)
{
    const std::vector<uint8_t> stored = storedDocument();
    ASSERT_FALSE(stored.empty());
    core.loadDocument(stored);
    // Loading and saving without an edit must not add, drop or reorder anything.
    EXPECT_EQ(core.exportDocument(), stored);

    auto first = scene->rootPile->row(0)->firstText();
    ASSERT_EQ(first->plainText(), u"a");
    // This pointer is kept across the edit and the undo below, so both have to work on this same
    // construct. Were it replaced, the width read at the end would be that of a detached object.
    auto both = std::dynamic_pointer_cast<SingleArrowWithUpAndBottomSlot>(first->nextConstruct());
    ASSERT_TRUE(both);
    EXPECT_EQ(both->arrow.arrowType, 2);
    EXPECT_EQ(both->first->firstText()->plainText(), u"k\u2192\u221E");
    EXPECT_EQ(both->second->firstText()->plainText(), u"n");
    auto pair = std::dynamic_pointer_cast<DoubleArrowWithUpSlot>(both->nextText()->nextConstruct());
    ASSERT_TRUE(pair);
    EXPECT_TRUE(pair->arrows.harpoon);
    EXPECT_EQ(pair->arrows.pairKind, 1);

    // A longer label below stretches the arrow; undo gives the stored bytes.
    const double width = both->width;
    // The undo further down stops at this count, so it takes back the typing and nothing that was
    // in the history before.
    const size_t loaded = scene->commandStack().undoCount();
    // The caret has to stand behind the "n" for the typed text to give "n+m+p+q+r".
    TextCursor end(both->second->firstText());
    end.moveToEnd();
    cursor().setPosition(end);
    core.insertText("+m+p+q+r");
    EXPECT_EQ(both->second->firstText()->plainText(), u"n+m+p+q+r");
    EXPECT_GT(both->width, width + 10);
    // The arrow must reach 12 beyond the label on both sides, with 0.5 allowed for rounding: a
    // label 60 wide needs an arrow of at least 83.5.
    EXPECT_GE(both->arrow.glyphRun.width, both->second->width + 2 * 12.0 - 0.5);
    EXPECT_NE(core.exportDocument(), stored);
    while (scene->commandStack().undoCount() > loaded)
        scene->commandStack().undo();
    EXPECT_EQ(core.exportDocument(), stored);
    // The width is laid out anew after the undo, so it is compared with a tiny tolerance instead
    // of exactly.
    EXPECT_NEAR(both->width, width, 1e-9);

    // The view state holds both arrows with their slots.
    std::vector<uint8_t> exported;
    // The bytes are looked at right after the call, so the core has to run the callback before it
    // returns. A failed export leaves them empty and the assertion below stops the test.
    core.exportViewState([&](const std::vector<uint8_t> &bytes) { exported = bytes; }, [] {});
    ASSERT_FALSE(exported.empty());
    std::string error;
    auto doc = ViewStateReader::read(exported, &error);
    ASSERT_TRUE(doc) << error;
    const auto &row = doc->root.children.at(0).children;
    // The texts "a", "=" and "b" take the even places, which leaves 1 and 3 for the two arrows.
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[1].kind, 20);
    // One byte, the same value as arrowType above. The harpoon pair has two bytes.
    EXPECT_EQ(row[1].payload, std::vector<uint8_t>{2});
    EXPECT_EQ(row[1].children.size(), 2u);
    EXPECT_EQ(row[3].kind, 30);
    EXPECT_EQ(row[3].payload, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(row[3].glyphRuns.size(), 2u);
}

} // namespace
