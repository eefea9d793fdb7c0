// Every construct kind the editor writes is read back: a document holding
// it, written, loaded into a fresh page and written again, gives the same
// bytes; and a copied selection of it pastes whole.
#include "editor/edit/Cursor.h"
#include "editor/frontend/PaletteActions.h"
#include "proto/NativeDataKinds.h"
#include "proto/NativeDataPacking.h"

// Qt headers after the palette data: Qt defines `slots`.
#include "editor/frontend/tests/PageCoreTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The kinds of every node below `view`, nested slots included.
void collectKinds(const EquationModel::View &view, std::set<int> &kinds);

// Visits the fields that are set, found by reflection, and descends into each submessage.
// ListFields leaves out unset and empty fields, so a slot that was never filled adds nothing.
// Plain messages recurse here; a View goes to the other overload, which calls back here with its
// unpacked content.
void collectKinds(const google::protobuf::Message &message, std::set<int> &kinds)
{
    const auto *reflection = message.GetReflection();
    std::vector<const google::protobuf::FieldDescriptor *> fields;
    reflection->ListFields(message, &fields);
    for (const auto *field : fields) {
        if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE)
            continue;
        // ListFields has already reported the field as present, so a singular one counts as one
        // element and needs no has-check.
        const int n = field->is_repeated() ? reflection->FieldSize(message, field) : 1;
        for (int i = 0; i < n; ++i) {
            const auto &child = field->is_repeated() ? reflection->GetRepeatedMessage(message, field, i)
                                                     : reflection->GetMessage(message, field);
            // A View keeps its content packed, and plain reflection would see only a type name and
            // raw bytes there. Comparing descriptors finds the Views and makes the downcast valid.
            if (child.GetDescriptor() == EquationModel::View::descriptor())
                collectKinds(static_cast<const EquationModel::View &>(child), kinds);
            else
                collectKinds(child, kinds);
        }
    }
}

// Records the kind before anything can fail, so a kind without a message type, or with content
// that does not unpack, is still counted; only what lies below it is left out.
void collectKinds(const EquationModel::View &view, std::set<int> &kinds)
{
    kinds.insert(view.view_type());
    const auto *descriptor = NativeData::messageOfKind(view.view_type());
    if (!descriptor)
        return;
    // The content type is known only at run time from the kind, so an empty instance comes from
    // the generated prototype. New() hands ownership to the caller, hence the unique_ptr.
    std::unique_ptr<google::protobuf::Message> content(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
    if (view.content().UnpackTo(content.get()))
        collectKinds(*content, kinds);
}

// Bytes that do not parse give an empty set, not a failure. The round-trip check then skips that
// case, and the final loop over the kinds reports whatever stayed uncovered.
std::set<int> kindsIn(const std::vector<uint8_t> &bytes)
{
    EquationModel::View document;
    std::set<int> kinds;
    if (document.ParseFromArray(bytes.data(), int(bytes.size())))
        collectKinds(document, kinds);
    return kinds;
}

// Adds a second, independent core to the page fixture. It shares nothing with the fixture's core
// except the exported bytes, so anything lost in writing or reading shows up as a difference.
class RoundTrip : public PageCoreTest
{
protected:
    // The document as written, loaded into a fresh page and written again.
    std::vector<uint8_t> reloaded(const std::vector<uint8_t> &bytes)
    {
        VisualEquationEditorCore fresh;
        fresh.setMathFont(defaultMathFontPath());
        fresh.loadDocument(bytes);
        return fresh.exportDocument();
    }
};

// A line holding one construct given as native data.
void insertConstruct(VisualEquationEditorCore &core, const EquationModel::View &construct)
{
    // The construct stands between two empty texts, the same text, construct, text shape that a
    // typed line has around a construct.
    EquationModel::SubPhrase phrase;
    *phrase.add_child() = NativeData::textView();
    *phrase.add_child() = construct;
    *phrase.add_child() = NativeData::textView();
    // The phrase is wrapped in a View of its own kind and serialized, since insertModelData takes
    // bytes and not a message.
    const std::string bytes = NativeData::packed(phrase).SerializeAsString();
    core.insertModelData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// One text of one fragment, the smallest slot content that is not empty.
EquationModel::SubPhrase phraseOf(const std::string &text)
{
    EquationModel::Text t;
    t.add_fragmentlist()->set_content(text);
    EquationModel::SubPhrase phrase;
    *phrase.add_child() = NativeData::textView(t);
    return phrase;
}

// One way to bring a construct into an empty document. The cursor is passed beside the core
// because the line break is made on the cursor; the native-data cases ignore it.
struct Made {
    std::string name;
    std::function<void(VisualEquationEditorCore &, UI::Cursor &)> build;
};

// What the palette cannot make: a slot broken into rows, and the kinds that
// only arrive as native data.
std::vector<Made> othersThanPalette()
{
    // The case with rows has to stay first: ACopiedSlotOfRowsPastesWhole takes it with front() and
    // expects a pile in the result.
    std::vector<Made> made = {
        {"rows in a box's slot",
         [](VisualEquationEditorCore &core, UI::Cursor &cursor) {
             core.performAction(PaletteActions::lastAction); // any construct first
             core.insertText("a");
             cursor.insertLineBreak();
             core.insertText("b");
         }},
    };
    // The kinds that only arrive as native data (documents, conversions,
    // menu changes of other kinds), each with its slots filled.
    const EquationModel::SubPhrase a = phraseOf("a"), b = phraseOf("b");
    // Views are collected here by value and become build functions in the loop at the end, so a
    // new kind needs just one more block.
    std::vector<std::pair<std::string, EquationModel::View>> data;
    {
        EquationModel::Placeholder m;
        *m.mutable_content() = phraseOf("f");
        data.emplace_back("a placeholder", NativeData::packed(m));
    }
    {
        EquationModel::Padding m;
        m.set_length(5);
        data.emplace_back("a padding", NativeData::packed(m));
    }
    {
        EquationModel::OverBrace m;
        *m.mutable_child() = a;
        data.emplace_back("an over brace", NativeData::packed(m));
    }
    {
        EquationModel::UnderBrace m;
        *m.mutable_child() = a;
        data.emplace_back("an under brace", NativeData::packed(m));
    }
    {
        EquationModel::Character m;
        m.set_code_point(0x2211);
        data.emplace_back("a large character", NativeData::packed(m));
    }
    {
        EquationModel::CharacterWithSub m;
        m.set_code_point(0x2211);
        *m.mutable_sub_script() = a;
        data.emplace_back("a large character with a subscript", NativeData::packed(m));
    }
    {
        EquationModel::CharacterWithSubAndSuper m;
        m.set_code_point(0x2211);
        *m.mutable_sub_script() = a;
        *m.mutable_super_script() = b;
        data.emplace_back("a large character with both scripts", NativeData::packed(m));
    }
    {
        // The two slots hold different letters on purpose: if reading swapped them, a then b would
        // come back as b then a and the bytes would differ.
        EquationModel::Binomial m;
        *m.add_child() = a;
        *m.add_child() = b;
        m.set_left_glyph_name("40");
        m.set_right_glyph_name("41");
        data.emplace_back("a binomial", NativeData::packed(m));
    }
    {
        EquationModel::LimitStack m;
        *m.add_child() = a;
        *m.add_child() = b;
        data.emplace_back("a limit stack", NativeData::packed(m));
    }
    {
        EquationModel::Cases m;
        for (const auto &cell : {a, b, b, a})
            *m.add_child() = cell;
        m.set_left_glyph_name("123");
        data.emplace_back("cases", NativeData::packed(m));
    }
    {
        EquationModel::AboveStack m;
        m.set_symbol_code_point(0x2192);
        *m.mutable_child() = a;
        data.emplace_back("an arrow with a slot above", NativeData::packed(m));
    }
    {
        EquationModel::BelowStack m;
        m.set_symbol_code_point(0x2190);
        *m.mutable_child() = a;
        data.emplace_back("an arrow with a slot below", NativeData::packed(m));
    }
    {
        EquationModel::DualStack m;
        m.set_symbol_code_point(0x21C4);
        *m.mutable_top() = a;
        *m.mutable_bottom() = b;
        data.emplace_back("a dual stack", NativeData::packed(m));
    }
    {
        EquationModel::Limit m;
        *m.mutable_var() = a;
        *m.mutable_to() = b;
        data.emplace_back("a limit", NativeData::packed(m));
    }
    {
        EquationModel::UnderscriptedWord m;
        m.set_word("max");
        *m.mutable_child() = a;
        data.emplace_back("an underscripted word", NativeData::packed(m));
    }
    // The init-capture copies the view into the function object. A reference would dangle, since
    // data is gone when the list is returned.
    for (auto &[name, view] : data)
        made.push_back({name, [view = view](VisualEquationEditorCore &core, UI::Cursor &) { insertConstruct(core, view); }});
    return made;
}

// Builds each case in the fixture's core, compares its export with a reloaded one, then undoes it.
// At the end the kinds seen are held against the full range of kinds.
TEST_F(RoundTrip, EveryConstructKindReadsBackToTheSameBytes)
{
    std::set<int> covered;
    auto check = [&](const std::string &name) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> written = core.exportDocument();
        const std::set<int> kinds = kindsIn(written);
        // An id that inserts no construct leaves only line and text kinds behind; such a case is
        // passed over and not counted as covered.
        bool any = false;
        for (int kind : kinds)
            any = any || NativeData::isConstructKind(kind);
        if (!any)
            return;
        // The comparison is with what the editor itself wrote, not with the native data handed in,
        // so fields filled in on first reading do no harm as long as a second pass leaves them
        // alone.
        EXPECT_EQ(reloaded(written), written);
        // Nested kinds count too, so one case can cover several.
        covered.insert(kinds.begin(), kinds.end());
    };
    // The range includes lastAction itself. Ids that stand for a plain symbol are skipped, as they
    // make no construct.
    for (int id = 0; id <= PaletteActions::lastAction; ++id) {
        if (PaletteActions::symbolForAction(id))
            continue;
        core.performAction(id);
        check("palette id " + std::to_string(id));
        // The same core serves all cases, so each one is undone completely; otherwise the next
        // document would also hold the earlier constructs.
        while (core.canUndo())
            core.undo();
    }
    for (const Made &made : othersThanPalette()) {
        made.build(core, *scene->cursor());
        check(made.name);
        while (core.canUndo())
            core.undo();
    }
    // Guards the case list: a construct kind below kKindCount that no palette id or native-data
    // case writes fails here by number.
    for (int kind = 0; kind < NativeData::kKindCount; ++kind) {
        if (NativeData::isConstructKind(kind)) {
            EXPECT_TRUE(covered.count(kind)) << "no case writes kind " << kind;
        }
    }
}

// Copies the whole line from one core and pastes it into an empty one, so the two documents can be
// compared byte for byte.
TEST_F(RoundTrip, ACopiedSlotOfRowsPastesWhole)
{
    othersThanPalette().front().build(core, *scene->cursor());
    scene->cursor()->selectAll();
    EquationModel::View selection;
    // The message starts out as the null kind and is filled by selectionToModel, whose result is
    // asserted before the bytes are used.
    selection.set_view_type(EquationModel::ViewType_Null);
    ASSERT_TRUE(scene->cursor()->selectionToModel(selection));
    const std::string copied = selection.SerializeAsString();
    ASSERT_FALSE(copied.empty());

    VisualEquationEditorCore fresh;
    fresh.setMathFont(defaultMathFontPath());
    ASSERT_TRUE(fresh.typesetScene()->cursor()->pasteNativeData(copied));
    // The pile is looked for on its own because equal bytes would not prove it: both documents
    // could have lost the rows.
    EXPECT_TRUE(kindsIn(fresh.exportDocument()).count(EquationModel::ViewType_Pile));
    EXPECT_EQ(fresh.exportDocument(), core.exportDocument());
}

} // namespace
