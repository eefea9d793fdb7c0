// The big-operator palette ids: the summation and large-operator groups and
// the operator-slot forms of the script and limit group, each one construct
// with the values and slot sizes its form gives, as one undo step.
#include "editor/construct/BigOperator.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"
#include "templates/VisualTemplateTables.h"

#include "editor/frontend/tests/PageCoreTest.h"
#include <QApplication>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using google::protobuf::Message;

// Drives the page core by palette id and reads the result back from the exported model, so the
// tests check what would be saved and not just what is on screen.
class BigOperatorPalette : public PageCoreTest
{
protected:
    // The line's construct node after inserting the id into an empty document.
    EquationModel::View insertAlone(int id)
    {
        // Undoing everything empties the page between ids, so one fixture can serve a whole loop
        // of cases. This relies on each insertion being fully undoable.
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
        const size_t steps = scene->commandStack().undoCount();
        core.performAction(id);
        // One more step on the stack means that a single undo takes the whole construct away,
        // slots included.
        EXPECT_EQ(scene->commandStack().undoCount(), steps + 1);
        EquationModel::LineList list;
        EXPECT_TRUE(scene->toModel().content().UnpackTo(&list));
        // A construct sits between two texts, so a line holding just one has three children and
        // the construct is at index 1. The expectation does not stop the test, hence the second
        // check before indexing.
        EXPECT_EQ(list.line(0).child_size(), 3);
        return list.line(0).child_size() == 3 ? list.line(0).child(1) : EquationModel::View();
    }

};

// Turns a node's packed content into a message of its real kind, so the checks can look fields up
// by name without a branch per type. Returns null when the type is unknown or the content does not
// parse.
std::unique_ptr<Message> unpacked(const EquationModel::View &node)
{
    std::string typeName = node.content().type_url();
    // The type name follows the last slash: "prefix/pkg.Kind" gives "pkg.Kind". Without a slash,
    // rfind returns npos, npos + 1 wraps to 0 and the whole string is kept.
    typeName = typeName.substr(typeName.rfind('/') + 1);
    const auto *descriptor = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
    if (!descriptor)
        return nullptr;
    // The factory keeps the prototype, while New() returns a separate object that the caller must
    // own.
    std::unique_ptr<Message> m(google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
    return node.content().UnpackTo(m.get()) ? std::move(m) : nullptr;
}

// The script level of the one empty text of a slot field; -1 when the field is unset.
int slotLevel(const Message &m, const std::string &field)
{
    // -1 also covers a message kind that has no such field, and -2 marks a slot that is not
    // exactly one empty text. Levels start at 0, so neither can be mistaken for one.
    const auto *f = m.GetDescriptor()->FindFieldByName(field);
    if (!f || !m.GetReflection()->HasField(m, f))
        return -1;
    // The cast holds because the message was made by the generated factory, so its sub-messages
    // have their generated classes. The named field must be a SubPhrase.
    const auto &phrase = static_cast<const EquationModel::SubPhrase &>(m.GetReflection()->GetMessage(m, f));
    EquationModel::Text text;
    // The child count is tested first, so child(0) is not read from an empty phrase.
    if (phrase.child_size() != 1 || !phrase.child(0).content().UnpackTo(&text) || Text::modelTextLength(text) != 0)
        return -2;
    return int(text.script_level());
}

// A flag: 1 set, 0 present but false, -1 absent from the message kind.
int flag(const Message &m, const std::string &field)
{
    const auto *f = m.GetDescriptor()->FindFieldByName(field);
    if (!f)
        return -1;
    // A field that tracks presence but was left unset gives -2, which keeps "not written" apart
    // from "written as false". A field without presence tracking simply reads as false.
    if (f->has_presence() && !m.GetReflection()->HasField(m, f))
        return -2;
    return m.GetReflection()->GetBool(m, f) ? 1 : 0;
}

TEST_F(BigOperatorPalette, EveryOperatorIdBuildsItsFormWithOperandAndLimitsSized)
{
    struct Operator {
        int firstId;
        uint32_t codePoint;
    };
    // Each operator owns five consecutive ids: 342 to 346 are the product, and 347 starts the
    // coproduct. The code points are the n-ary sum, product, coproduct, intersection and union.
    const Operator operators[] = {{270, 0x2211}, {342, 0x220F}, {347, 0x2210}, {352, 0x22C2}, {357, 0x22C3}};
    struct Form {
        EquationModel::ViewType kind;
        bool sumStyle;
        int lowerLevel, upperLevel, allowSuperscript;
    };
    // The position in this table is the offset from firstId, so 270 + 2 = 272 is the sum with both
    // limits in sum style. A level of -1 means the slot is absent, and an allowSuperscript of -1
    // means the kind has no such flag, since its upper limit is already there.
    const Form forms[] = {
        {EquationModel::ViewType_BigOperator, true, -1, -1, 1},
        {EquationModel::ViewType_BigOperatorWithSub, true, 1, -1, 1},
        {EquationModel::ViewType_BigOperatorWithSubAndSuper, true, 1, 1, -1},
        {EquationModel::ViewType_BigOperatorWithSub, false, 1, -1, 1},
        {EquationModel::ViewType_BigOperatorWithSubAndSuper, false, 1, 1, -1},
    };
    for (const Operator &op : operators)
        for (int form = 0; form < 5; ++form) {
            const int id = op.firstId + form;
            SCOPED_TRACE(id);
            const EquationModel::View node = insertAlone(id);
            // Stops before unpacking, because the field checks below make sense only for the
            // expected kind.
            ASSERT_EQ(node.view_type(), forms[form].kind);
            auto m = unpacked(node);
            ASSERT_TRUE(m);
            const auto *r = m->GetReflection();
            const auto *d = m->GetDescriptor();
            EXPECT_EQ(r->GetUInt32(*m, d->FindFieldByName("code_point")), op.codePoint);
            EXPECT_EQ(flag(*m, "useSumStyle"), forms[form].sumStyle ? 1 : 0);
            EXPECT_EQ(flag(*m, "allow_superscript"), forms[form].allowSuperscript);
            // Only the presence of the two offsets is required; their values are left open.
            EXPECT_TRUE(r->HasField(*m, d->FindFieldByName("nudgeX")) && r->HasField(*m, d->FindFieldByName("nudgeY")));
            // The operand stays at the level of the line, 0, while each limit that exists is one
            // level down.
            EXPECT_EQ(slotLevel(*m, "mainChild"), 0);
            EXPECT_EQ(slotLevel(*m, "sub_script"), forms[form].lowerLevel);
            EXPECT_EQ(slotLevel(*m, "super_script"), forms[form].upperLevel);
            // The caret waits in the operand.
            const auto construct = scene->rootPile->row(0)->firstText()->nextConstruct();
            ASSERT_TRUE(construct);
            // The operand is the first slot, ahead of the limits. The nested test below depends on
            // the same order when it takes slot 1 as the lower limit.
            EXPECT_EQ(scene->cursor()->activePosition().lockText(), construct->firstSlot()->firstText());
        }
}

TEST_F(BigOperatorPalette, OperatorSlotIdsInsertNoOperatorCharacter)
{
    struct Case {
        int id;
        EquationModel::ViewType kind;
        int lowerLevel, upperLevel;
        const char *allowField;
    };
    // Each row with a single script names the flag for the side that is missing. The rows with
    // both scripts have no side left to allow, so they name none.
    const Case cases[] = {
        {264, EquationModel::ViewType_IntegralStyleBigOperatorWithSuper, -1, 1, "allow_subscript"},
        {265, EquationModel::ViewType_IntegralStyleBigOperatorWithSub, 1, -1, "allow_superscript"},
        {266, EquationModel::ViewType_IntegralStyleBigOperatorWithSubAndSuper, 1, 1, nullptr},
        {267, EquationModel::ViewType_SumStyleBigOperatorWithSuper, -1, 1, "allow_subscript"},
        {268, EquationModel::ViewType_SumStyleBigOperatorWithSub, 1, -1, "allow_superscript"},
        {269, EquationModel::ViewType_SumStyleBigOperatorWithSubAndSuper, 1, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const EquationModel::View node = insertAlone(c.id);
        ASSERT_EQ(node.view_type(), c.kind);
        auto m = unpacked(node);
        ASSERT_TRUE(m);
        // The operator is itself a slot here, and it must start out as one empty text at the level
        // of the line.
        EXPECT_EQ(slotLevel(*m, "largeOperatorCharacter"), 0);
        EXPECT_EQ(slotLevel(*m, "sub_script"), c.lowerLevel);
        EXPECT_EQ(slotLevel(*m, "super_script"), c.upperLevel);
        // With both scripts in place the kind has neither flag, and two results of -1 add up to
        // -2.
        if (c.allowField)
            EXPECT_EQ(flag(*m, c.allowField), 1);
        else
            EXPECT_EQ(flag(*m, "allow_subscript") + flag(*m, "allow_superscript"), -2);
    }
}

TEST_F(BigOperatorPalette, LimitsInsideALimitStayAtTheSubSubscriptLevel)
{
    core.performAction(272);
    auto outer = scene->rootPile->row(0)->firstText()->nextConstruct();
    ASSERT_TRUE(outer);
    // Into the lower limit (the second slot), then the same form again.
    auto lower = std::static_pointer_cast<EquationConstruct::NaryConstruct>(outer)->slotPhrases().at(1);
    // The palette action inserts at the cursor, so moving it into the limit is what nests the
    // second construct.
    scene->cursor()->setPosition(textCursorAtStart(lower->firstText()));
    core.performAction(272);
    auto inner = lower->firstText()->nextConstruct();
    ASSERT_TRUE(inner);
    EquationModel::View node;
    // Exports just the inner construct, which avoids digging it out of the outer one's slots.
    inner->toModel(node);
    auto m = unpacked(node);
    ASSERT_TRUE(m);
    // The outer lower limit is at level 1. The inner operand keeps that level, and the inner
    // limits go one further, to 2.
    EXPECT_EQ(slotLevel(*m, "sub_script"), 2);
    EXPECT_EQ(slotLevel(*m, "super_script"), 2);
    EXPECT_EQ(slotLevel(*m, "mainChild"), 1);
}

// A document of every kind, typed limits and an operator outside the Basic
// Multilingual Plane: exported, loaded into a fresh page and exported again.
TEST_F(BigOperatorPalette, EveryKindSurvivesExportAndLoadOfTheDocument)
{
    // Moving to the line end after each id leaves the construct's slots, so the next one lands
    // beside it and not inside it.
    for (int id : {270, 271, 272, 273, 274, 264, 265, 266, 267, 268, 269}) {
        core.performAction(id);
        core.insertText("x");
        scene->cursor()->moveToLineEnd();
    }
    using namespace EquationConstruct;
    const TextAttribute a = TypesetScene::defaultAttribute();
    // One empty phrase at script size serves as every limit of the models built below.
    const auto empty = makePhraseModel({makeTextModel(*scene, u"", scriptTextAttribute(a))});
    // Wraps a construct between two empty texts, the same text, construct, text shape that a line
    // has.
    const auto node = [&](const EquationModel::View &c) {
        return makePhraseModelView({makeTextModel(*scene, u"", a), c, makeTextModel(*scene, u"", a)});
    };
    // The large characters come from native data only.
    ASSERT_TRUE(scene->cursor()->insertModel(node(BigChar::makeModel(*scene, 0x1D6BA, true, a))));
    ASSERT_TRUE(scene->cursor()->insertModel(node(BigChar_S::makeModel(*scene, 0x2211, true, empty, a))));
    ASSERT_TRUE(scene->cursor()->insertModel(node(BigChar_SN::makeModel(*scene, 0x220F, empty, empty, a))));
    const std::vector<uint8_t> saved = core.exportDocument();

    VisualEquationEditorCore other;
    other.setMathFont(defaultMathFontPath());
    other.loadDocument(saved);
    // Comparing the exported bytes covers every saved field at once, including ones that no other
    // check here names.
    EXPECT_EQ(other.exportDocument(), saved);
    int constructs = 0;
    std::shared_ptr<BigChar> outside;
    // Texts and constructs alternate along the line, so the walk steps from construct to text to
    // construct and ends when either is missing.
    for (auto c = other.typesetScene()->rootPile->row(0)->firstText()->nextConstruct(); c;
         c = c->nextText() ? c->nextText()->nextConstruct() : nullptr) {
        ++constructs;
        if (auto big = std::dynamic_pointer_cast<BigChar>(c))
            outside = big;
    }
    // Eleven palette ids and three inserted models make 14.
    EXPECT_EQ(constructs, 14);
    ASSERT_TRUE(outside);
    // This value does not fit in 16 bits; cut down to them it would come back as 0xD6BA.
    EXPECT_EQ(outside->codePoint, 0x1D6BAu);
}

TEST(BigOperatorQuickRow, TheSummationButtonInsertsTheFormWithBothLimits)
{
    const VisualTemplateGroup &quick = visualQuickTemplateGroup();
    // The button is found by name, so its position in the row may change. Without this flag the
    // test would pass with no check made if the name were absent.
    bool found = false;
    for (int i = 0; i < quick.count; ++i)
        if (quick.items[i].name == QLatin1String("tab_13")) {
            EXPECT_EQ(quick.items[i].action, 272);
            found = true;
        }
    EXPECT_TRUE(found);
}

} // namespace
