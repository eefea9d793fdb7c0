// The fence group of the insert palette on the core: what each of its 35 ids
// puts at the caret, and that each insertion is one undo step.
#include "editor/construct/Braket.h"
#include "editor/construct/Fence.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"

#include "editor/frontend/tests/PageCoreTest.h"
#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The core and its scene come from the base fixture. The helper below reads the document back as
// messages, so the checks cover what would be stored as well as the live views.
class FencePaletteTest : public PageCoreTest
{
protected:
    // Returns the children of the first line only, or nothing when the model has no line.
    std::vector<EquationModel::View> lineChildren() const
    {
        EquationModel::LineList list;
        EXPECT_TRUE(scene->toModel().content().UnpackTo(&list));
        if (list.line_size() == 0)
            return {};
        // The children are copied out because the unpacked list is local to this method.
        return {list.line(0).child().begin(), list.line(0).child().end()};
    }

};

// The script level of a slot holding one empty text.
uint32_t emptySlotLevel(const EquationModel::SubPhrase &slot)
{
    // Checks that the slot holds exactly one text of length 0 and returns that text's level, which
    // the caller compares with 0 or 1.
    EquationModel::Text text;
    EXPECT_EQ(slot.child_size(), 1);
    // EXPECT does not stop the function, so this return keeps child(0) from being read on an empty
    // slot. The value 99 matches no level the callers expect, so their comparison fails as well.
    if (slot.child_size() == 0)
        return 99;
    EXPECT_EQ(slot.child(0).view_type(), EquationModel::ViewType_Text);
    EXPECT_TRUE(slot.child(0).content().UnpackTo(&text));
    EXPECT_EQ(Text::modelTextLength(text), 0);
    return text.script_level();
}

// All ids run on one document. An iteration inserts, checks the model and the live view, then
// undoes, so the next id starts from the same empty line.
TEST_F(FencePaletteTest, EveryIdInsertsItsConstructWithEmptySlotsAsOneUndoStep)
{
    // Taken before the first insertion. The bytes serve as the reference after each undo.
    const std::vector<uint8_t> empty = core.exportDocument();
    struct Case {
        int id;
        EquationModel::ViewType kind;
        const char *className;
        std::string left, right; // glyph names; "-" where the message has no field
    };
    using VT = EquationModel::ViewType;
    const VT group = EquationModel::ViewType_Group, interval = EquationModel::ViewType_Interval,
             leftOnly = EquationModel::ViewType_LeftSingleGroup, rightOnly = EquationModel::ViewType_RightSingleGroup,
             braket = EquationModel::ViewType_BraketNotation, brace = EquationModel::ViewType_HorizontalBrace,
             bracket = EquationModel::ViewType_HorizontalBracket;
    // A side that the message cannot name is written as "-", the same mark the loop starts from.
    // Row 227, for example, expects "parenleft" on the left and an untouched "-" on the right.
    const std::vector<Case> cases{
        {211, group, "ParenGroup", "parenleft", "parenright"},
        {212, group, "BracketGroup", "bracketleft", "bracketright"},
        {213, group, "BraceGroup", "braceleft", "braceright"},
        {214, group, "AngleBracketGroup", "uni27E8", "uni27E9"},
        {215, group, "BarGroup", "bar", "bar"},
        {216, group, "NormGroup", "uni2016", "uni2016"},
        {217, group, "FloorGroup", "uni230A", "uni230B"},
        {218, group, "CeilGroup", "uni2308", "uni2309"},
        {219, interval, "Interval", "bracketleft", "parenright"},
        {220, interval, "Interval", "parenleft", "bracketright"},
        {221, braket, "WithoutLeftPart", "-", "-"},
        {222, braket, "WithoutRightPart", "-", "-"},
        {223, interval, "Interval", "bracketleft", "bracketleft"},
        {224, interval, "Interval", "bracketright", "bracketright"},
        {225, interval, "Interval", "bracketright", "bracketleft"},
        {226, group, "DoubleBracketGroup", "uni27E6", "uni27E7"},
        {227, leftOnly, "LeftSingleGroup", "parenleft", "-"},
        {228, rightOnly, "RightSingleGroup", "-", "parenright"},
        {229, leftOnly, "LeftSingleGroup", "bracketleft", "-"},
        {230, rightOnly, "RightSingleGroup", "-", "bracketright"},
        {231, leftOnly, "LeftSingleGroup", "braceleft", "-"},
        {232, rightOnly, "RightSingleGroup", "-", "braceright"},
        {233, leftOnly, "LeftSingleGroup", "uni27E8", "-"},
        {234, rightOnly, "RightSingleGroup", "-", "uni27E9"},
        {235, leftOnly, "LeftSingleGroup", "bar", "-"},
        {236, rightOnly, "RightSingleGroup", "-", "bar"},
        {237, leftOnly, "LeftSingleGroup", "uni2016", "-"},
        {238, rightOnly, "RightSingleGroup", "-", "uni2016"},
        {239, leftOnly, "LeftSingleGroup", "uni27E6", "-"},
        {240, rightOnly, "RightSingleGroup", "-", "uni27E7"},
        {241, braket, "BraketNotation", "-", "-"},
        {242, brace, "HorizontalBrace", "-", "-"},
        {243, brace, "HorizontalBrace", "-", "-"},
        {244, bracket, "HorizontalBracket", "-", "-"},
        {245, bracket, "HorizontalBracket", "-", "-"},
    };
    // Ids 211 to 245 inclusive make 35 rows, so a row lost from the table fails here instead of
    // going untested.
    ASSERT_EQ(cases.size(), 35u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Read afresh for each id, since only the difference made by one action matters. A
        // construct inserted through several commands would raise the count by more than one.
        const size_t steps = scene->commandStack().undoCount();
        core.performAction(c.id);
        EXPECT_EQ(scene->commandStack().undoCount(), steps + 1);
        const std::vector<EquationModel::View> children = lineChildren();
        // The construct must stand between two texts, which gives the caret a place on either side
        // of it. The check is fatal because the three children are indexed below.
        ASSERT_EQ(children.size(), 3u);
        EXPECT_EQ(children[0].view_type(), EquationModel::ViewType_Text);
        EXPECT_EQ(children[2].view_type(), EquationModel::ViewType_Text);
        const EquationModel::View &node = children[1];
        EXPECT_EQ(node.view_type(), c.kind);

        // The construct in the line, with the caret at the start of its first slot.
        auto construct = scene->rootPile->row(0)->firstText()->nextConstruct();
        ASSERT_TRUE(construct);
        // A match on part of the class name is loose: "BracketGroup" is also found in
        // DoubleBracketGroup, and "BraketNotation" in both halves. The glyph names and the slot
        // presence checks below tell those apart.
        EXPECT_NE(std::string(typeid(*construct).name()).find(c.className), std::string::npos)
            << typeid(*construct).name();
        // This compares the text objects themselves, not their contents. Other texts in the line
        // are empty too, so equal contents would prove nothing about where the caret went.
        EXPECT_EQ(scene->cursor()->activePosition().lockText(), construct->firstSlot()->firstText());

        // Only the branches whose message has a glyph name overwrite these. For the bra-kets,
        // braces and brackets both stay "-" and must equal the table's "-".
        std::string left = "-", right = "-";
        if (c.kind == group) {
            EquationModel::Group m;
            ASSERT_TRUE(node.content().UnpackTo(&m));
            left = m.left_glyph_name();
            right = m.right_glyph_name();
            EXPECT_EQ(emptySlotLevel(m.child()), 0u);
            // Only the presence of the nudge fields is checked, not their values.
            EXPECT_TRUE(m.has_nudgex() && m.has_nudgey());
        } else if (c.kind == interval) {
            EquationModel::Interval m;
            ASSERT_TRUE(node.content().UnpackTo(&m));
            // Presence is tested apart from the value, because reading an absent name would simply
            // give an empty string.
            EXPECT_TRUE(m.has_left_glyph_name() && m.has_right_glyph_name());
            left = m.left_glyph_name();
            right = m.right_glyph_name();
            EXPECT_EQ(emptySlotLevel(m.child()), 0u);
            EXPECT_TRUE(m.has_nudgex() && m.has_nudgey());
        } else if (c.kind == leftOnly) {
            EquationModel::LeftSingleGroup m;
            ASSERT_TRUE(node.content().UnpackTo(&m));
            left = m.left_glyph_name();
            EXPECT_EQ(emptySlotLevel(m.child()), 0u);
            EXPECT_TRUE(m.has_nudgex() && m.has_nudgey());
        } else if (c.kind == rightOnly) {
            EquationModel::RightSingleGroup m;
            ASSERT_TRUE(node.content().UnpackTo(&m));
            right = m.right_glyph_name();
            EXPECT_EQ(emptySlotLevel(m.child()), 0u);
        } else if (c.kind == braket) {
            EquationModel::BraketNotation m;
            // Ids 221, 222 and 241 share this message type. Only the slots that are present tell
            // them apart: 221 lacks the left one, 222 lacks the right one and 241 has both.
            ASSERT_TRUE(node.content().UnpackTo(&m));
            // A half is a message with one slot field absent, not empty.
            EXPECT_EQ(m.has_leftslot(), c.id != 221);
            EXPECT_EQ(m.has_rightslot(), c.id != 222);
            if (m.has_leftslot()) {
                // Reading an absent slot would yield a default message with no child, which fails
                // inside the helper, hence the presence test first.
                EXPECT_EQ(emptySlotLevel(m.leftslot()), 0u);
            }
            if (m.has_rightslot()) {
                EXPECT_EQ(emptySlotLevel(m.rightslot()), 0u);
            }
        } else {
            // The label one script level down, the main slot at the caret's size.
            EquationModel::HorizontalBrace m; // the bracket's message has the same fields
            EquationModel::HorizontalBracket k;
            const bool isBrace = c.kind == brace;
            // Only the message that matches the kind is filled. The other keeps its defaults, so
            // later reads must choose by isBrace too.
            ASSERT_TRUE(isBrace ? node.content().UnpackTo(&m) : node.content().UnpackTo(&k));
            const bool onTop = isBrace ? m.smallslotisontop() : k.smallslotisontop();
            EXPECT_EQ(onTop, c.id == 242 || c.id == 244);
            EXPECT_EQ(emptySlotLevel(isBrace ? m.mainslot() : k.mainslot()), 0u);
            // The small slot must be at level 1 while the main slot is at 0. Both must still hold
            // a single empty text.
            EXPECT_EQ(emptySlotLevel(isBrace ? m.smallslot() : k.smallslot()), 1u);
            auto h = std::dynamic_pointer_cast<EquationConstruct::HorizontalDelimiter>(construct);
            ASSERT_TRUE(h);
            // The position of the small slot decides the code within a pair. Id 242 has it on top
            // and gives 0x23DE, id 243 has it below and gives 0x23DF; 244 and 245 follow the same
            // order.
            const uint32_t code = c.id == 242 ? 0x23DE : c.id == 243 ? 0x23DF : c.id == 244 ? 0x23B4 : 0x23B5;
            EXPECT_EQ(h->delimiterCode(), code);
            // The right code alone would not show that the delimiter was laid out, so at least one
            // glyph must have come from it.
            EXPECT_GT(h->glyphRun.count, 0);
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);

        scene->commandStack().undo();
        // One undo has to restore the exact starting bytes. This proves that the whole insertion
        // was in that single step, and it clears the line for the next id.
        EXPECT_EQ(core.exportDocument(), empty);
    }
}

} // namespace
