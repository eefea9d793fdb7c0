// Fences, bra-kets and horizontal braces through the page's facade: pasted
// as native data at the caret, exported, loaded into another page and
// exported again.
#include "editor/construct/Braket.h"
#include "editor/construct/Fence.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace EquationConstruct;

// The explicit length keeps zero bytes inside the serialized message, and the byte array holds its
// own copy, so the local string may go.
QByteArray wire(const EquationModel::View &view)
{
    const std::string bytes = view.SerializeAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

TEST(VisualEditorFences, PastedFencesExportAndLoadAsTheSameBytes)
{
    static int argc = 1;
    static char name[] = "editor_frontend_fence_tests";
    static char *argv[] = {name, nullptr};
    // One application serves the whole process and is never deleted. QApplication keeps references
    // to argc and argv, which is why those are static.
    if (!QApplication::instance())
        new QApplication(argc, argv);
    VisualEquationEditorPanel source;
    VisualEquationEditorEngine *engine = source.visualEngine();
    auto scene = engine->editorCore()->typesetScene();
    ASSERT_TRUE(scene);
    const TextAttribute a = TypesetScene::defaultAttribute();
    auto letters = [&](const std::u16string &s) { return makePhraseModel({makeTextModel(*scene, s, a)}); };
    // The construct travels between two empty texts, so a construct always has a text before and
    // after it. The walks by nextConstruct() and nextText() below depend on that.
    auto paste = [&](const EquationModel::View &construct) {
        engine->insertModelData(
            wire(makePhraseModelView({makeTextModel(*scene, u"", a), construct, makeTextModel(*scene, u"", a)})));
    };
    // An interval with a side no glyph answers to and an absent side.
    EquationModel::View odd = Interval::makeModel(*scene, "notAGlyph", "", letters(u"t"), a);
    // Clearing the field makes the name absent, which is not the same as present and empty. The
    // edit is made on an unpacked copy, so without PackFrom it would never reach the pasted model.
    EquationModel::Interval oddMessage;
    ASSERT_TRUE(odd.content().UnpackTo(&oddMessage));
    oddMessage.clear_right_glyph_name();
    odd.mutable_content()->PackFrom(oddMessage);

    paste(PartitionBox::makeModel(*scene, "uni230A", "uni230B", letters(u"x"), a));
    paste(PartitionBox::makeModel(*scene, "notAFence", "parenright", letters(u"lost"), a));
    paste(Interval::makeModel(*scene, "bracketright", "bracketleft", letters(u"a,b"), a));
    paste(odd);
    paste(LeftSingleGroup::makeModel(*scene, "braceleft", letters(u"c"), a));
    paste(RightSingleGroup::makeModel(*scene, "uni27E7", letters(u"d"), a));
    paste(BraketNotation::makeModel(*scene, letters(u"u"), letters(u"v"), a));
    paste(BraketNotationWithoutLeftPart::makeModel(*scene, letters(u"k"), a));
    paste(HorizontalBrace::makeModel(*scene, letters(u"m"), letters(u"n"), false, a));
    paste(HorizontalBracket::makeModel(*scene, letters(u"p"), letters(u"q"), true, a));

    // The Group with an unknown left name made nothing.
    std::vector<std::string> kinds;
    for (auto t = scene->rootPile->row(0)->firstText(); t && t->nextConstruct(); t = t->nextConstruct()->nextText())
        kinds.push_back(typeid(*t->nextConstruct()).name());
    // Ten pastes less the refused one leave nine. The check is fatal because entries 0 and 6 are
    // read next.
    ASSERT_EQ(kinds.size(), 9u);
    // typeid names differ between compilers and may be mangled, so only a part of the name is
    // searched for.
    EXPECT_NE(kinds[0].find("FloorGroup"), std::string::npos);
    EXPECT_NE(kinds[6].find("WithoutLeftPart"), std::string::npos);

    const QByteArray saved = source.exportDocument();
    VisualEquationEditorPanel target;
    target.visualEngine()->loadDocument(saved);
    // Comparing whole exports catches a field that loading drops or adds, even one that has no
    // check of its own here.
    EXPECT_EQ(target.exportDocument(), saved);

    // The odd interval kept its name and still has no right side.
    auto interval = std::dynamic_pointer_cast<Interval>(
        target.visualEngine()->editorCore()->typesetScene()->rootPile->row(0)->firstText()->nextConstruct()
            ->nextText()->nextConstruct()->nextText()->nextConstruct());
    // The chain takes three constructs from the first text: the floor group, the reversed
    // interval, then the odd one. A different class there makes the cast null.
    ASSERT_TRUE(interval);
    EXPECT_EQ(interval->leftGlyphName, "notAGlyph");
    EXPECT_EQ(interval->rightGlyphName, "");
    // A name without a glyph draws nothing and takes no width, but it is kept as text so the next
    // export can write it back.
    EXPECT_EQ(interval->leftRun.width, 0);
}

} // namespace
