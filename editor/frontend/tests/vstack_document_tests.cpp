// Arrow stacks and the dual stack from a stored document: loaded into the
// page's core, saved back unchanged, exported as a view state, edited in a
// slot and undone.
#include "TqTestPaths.h"

#include "editor/construct/ArrowStack.h"
#include "editor/construct/DualStack.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TextCursor.h"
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

// Puts the fixture's constructs into an empty page's document, loads it and checks the scene, the
// saved bytes and the view state, then types into a slot and undoes that. The test and its helpers
// share one core and one scene: documents go in and out through the core, while constructs, widths
// and the cursor are reached through the scene. The stored bytes are kept from the start, as both
// the first export and the one after undo are compared with them.
std::vector<uint8_t> bytesOf(const EquationModel::View &view)
{
    const std::string s = view.SerializeAsString();
    return {s.begin(), s.end()};
}

class StackDocument : public PageCoreTest
{
protected:
    // The stored document: an empty page's document whose one line holds the
    // fixture's views, as the editor writes them.
    std::vector<uint8_t> storedDocument()
    {
        std::ifstream file(std::string(TQ_SOURCE_DIR) + "/editor/frontend/tests/data/vstack_stacks.line.txt");
        std::stringstream text;
        text << file.rdbuf();
        EquationModel::Line line;
        EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text.str(), &line));
        // Everything except the line's children is taken from the scene as it stands, so this has
        // to be called while the page is still empty.
        EquationModel::View document = scene->toModel();
        EquationModel::LineList list;
        EXPECT_TRUE(document.content().UnpackTo(&list));
        EXPECT_EQ(list.line_size(), 1);
        *list.mutable_line(0)->mutable_child() = line.child();
        // UnpackTo filled a separate message, so the changed list must be packed again or the
        // document would keep its old line.
        document.mutable_content()->PackFrom(list);
        return bytesOf(document);
    }

    // The constructs of line 0 in order.
    std::vector<std::shared_ptr<Construct>> constructs() const
    {
        std::vector<std::shared_ptr<Construct>> out;
        for (auto t = scene->rootPile->row(0)->firstText(); t && t->nextConstruct(); t = t->nextConstruct()->nextText())
            out.push_back(t->nextConstruct());
        return out;
    }

    std::vector<uint8_t> viewState()
    {
        // Both callbacks write to these locals and the result is read right after the call, so
        // this relies on exportViewState calling back before it returns.
        std::vector<uint8_t> out;
        bool failed = false;
        core.exportViewState([&](const std::vector<uint8_t> &bytes) { out = bytes; }, [&] { failed = true; });
        EXPECT_FALSE(failed);
        return out;
    }

};

TEST_F(StackDocument, LoadsSavesUnchangedExportsAndEditsASlot)
{
    const std::vector<uint8_t> stored = storedDocument();
    core.loadDocument(stored);
    const auto loaded = constructs();
    ASSERT_EQ(loaded.size(), 3u);
    auto above = std::dynamic_pointer_cast<AboveRightArrowStack>(loaded[0]);
    auto below = std::dynamic_pointer_cast<BelowLeftArrowStack>(loaded[1]);
    auto dual = std::dynamic_pointer_cast<DualStack>(loaded[2]);
    ASSERT_TRUE(above && below && dual);
    EXPECT_EQ(above->slot->firstText()->plainText(), u"f\u2218g");
    EXPECT_EQ(dual->symbolCode, 0x21CC);
    EXPECT_EQ(core.exportDocument(), stored);

    // The view state carries the three records with their slots.
    std::string error;
    const auto doc = ViewStateReader::read(viewState(), &error);
    ASSERT_TRUE(doc) << error;
    // Follows first children down to a record of kind 2. A record without children also ends the
    // walk, and the comparison below then fails on an empty list.
    const ViewStateRecord *row = &doc->root;
    while (row->kind != 2 && !row->children.empty())
        row = &row->children.front();
    // Children of kind 1 are passed over, which leaves one pair per construct in line order: one
    // child for each arrow stack and two for the dual stack.
    std::vector<std::pair<int, size_t>> kinds;
    for (const auto &r : row->children)
        if (r.kind != 1)
            kinds.emplace_back(r.kind, r.children.size());
    EXPECT_EQ(kinds, (std::vector<std::pair<int, size_t>>{{23, 1}, {17, 1}, {8, 2}}));

    // Typing into the bottom slot widens it; the symbol stretches with it.
    const double widthBefore = dual->width;
    // The cursor goes behind the slot's present text, "k−1", so that the typed characters are
    // appended to it.
    TextCursor end(dual->bottomSlot()->lastText());
    end.moveToEnd();
    scene->cursor()->setPosition(end);
    core.insertText("+m+n+p+q");
    EXPECT_EQ(dual->bottomSlot()->firstText()->plainText(), u"k\u22121+m+n+p+q");
    EXPECT_GT(dual->width, widthBefore);
    // The small tolerance lets the symbol fall short of the slot by a rounding error only.
    EXPECT_GE(dual->glyphRun.width, dual->bottomSlot()->width - 1e-3);
    EquationModel::LineList edited;
    EquationModel::View editedDocument;
    const std::vector<uint8_t> editedBytes = core.exportDocument();
    ASSERT_TRUE(editedDocument.ParseFromArray(editedBytes.data(), int(editedBytes.size())));
    ASSERT_TRUE(editedDocument.content().UnpackTo(&edited));
    EquationModel::DualStack saved;
    // Texts and constructs alternate from a text at child 0, so the constructs are children 1, 3
    // and 5, and the dual stack is the third.
    ASSERT_TRUE(edited.line(0).child(5).content().UnpackTo(&saved));
    EXPECT_EQ(saved.symbol_code_point(), 0x21CCu);
    EquationModel::Text bottomText;
    ASSERT_TRUE(saved.bottom().child(0).content().UnpackTo(&bottomText));
    EXPECT_EQ(bottomText.fragmentlist(0).content(), "k\u22121+m+n+p+q");

    // One undo has to take back all eight characters of the single insertText call.
    core.undo();
    EXPECT_EQ(core.exportDocument(), stored);
}

} // namespace
