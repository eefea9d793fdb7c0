// A document line with a binomial, a limit stack, an underscripted word and a
// padding, read from native data as the clipboard and stored documents bring
// it: saved back it gives the bytes it loads from, an edit inside a slot
// saves and loads again, one undo gives the first bytes back, and the view
// state exports every construct's record.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <google/protobuf/text_format.h>
#include <sstream>

#include "editor/construct/Binomial.h"
#include "editor/construct/Padding.h"
#include "editor/construct/UnderscriptedWord.h"
#include "editor/edit/tests/vtree_scene_fixture.h"
#include "editor/view/CommandStack.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateReader.h"
#include "proto/NativeDataPacking.h"
#include "proto/NativeDataReader.h"

namespace {

using namespace EquationConstruct;

class StackDocument : public vtree_test::SceneTest {
protected:
  static std::string bytesOf(const TypesetScene& s) { return s.toModel().SerializeAsString(); }

  // The fixture as the bytes an outside source hands over.
  static std::string fixtureBytes() {
    std::ifstream file(std::string(TQ_SOURCE_DIR) + "/editor/edit/tests/data/vbinom_stacks.model.txt");
    std::stringstream text;
    text << file.rdbuf();
    EquationModel::SubPhrase phrase;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text.str(), &phrase));
    return NativeData::packed(phrase).SerializeAsString();
  }

  // Outside bytes read as the editor reads them, inserted at the caret.
  static void insertBytes(TypesetScene& s, const std::string& bytes) {
    EquationModel::View view;
    ASSERT_TRUE(NativeData::parseNativeData(bytes, view));
    ASSERT_TRUE(s.cursor()->insertModel(view));
  }

  std::shared_ptr<HostlessTypesetScene> newScene() const {
    return createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
  }

  // The constructs of line 0 in order.
  std::vector<std::shared_ptr<View>> constructs(const TypesetScene& s) const {
    std::vector<std::shared_ptr<View>> out;
    for (auto t = s.rootPile->row(0)->firstText(); t && t->nextConstruct(); t = t->nextConstruct()->nextText())
      out.push_back(t->nextConstruct());
    return out;
  }
};

TEST_F(StackDocument, LoadsEditsSavesAndExports) {
  insertBytes(*scene, fixtureBytes());
  const auto made = constructs(*scene);
  ASSERT_EQ(made.size(), 4u);
  auto binomial = std::dynamic_pointer_cast<Binomial>(made[0]);
  auto stack = std::dynamic_pointer_cast<LimitStack>(made[1]);
  auto word = std::dynamic_pointer_cast<UnderscriptedWord>(made[2]);
  auto padding = std::dynamic_pointer_cast<Padding>(made[3]);
  ASSERT_TRUE(binomial && stack && word && padding);
  EXPECT_EQ(word->word, u"arg min");
  EXPECT_EQ(word->symbolCodePoint, 8289);
  EXPECT_EQ(padding->width, 6);
  // Slots without sizes of their own: the binomial's at full size, the
  // limit stack's and the word's one script level down.
  EXPECT_NEAR(binomial->lowerSlot()->firstTextPointSize(), 12, 1e-3);
  EXPECT_LT(stack->upperSlot()->firstTextPointSize(), 9);
  EXPECT_LT(word->slot->firstTextPointSize(), 9);

  // Saved, and read into another document: the same bytes.
  const std::string saved = bytesOf(*scene);
  EXPECT_NE(saved.find("parenleft"), std::string::npos);
  EXPECT_EQ(saved.find("bracketleft"), std::string::npos);
  auto loaded = newScene();
  ASSERT_TRUE(loaded);
  insertBytes(*loaded, saved);
  EXPECT_EQ(bytesOf(*loaded), saved);

  // An edit in the binomial's lower slot, reached by keys: Right into the
  // upper slot, Down into the lower one.
  auto& c = *loaded->cursor();
  c.moveToDocumentStart();
  for (int i = 0; i < 3; ++i)
    c.moveRight();
  c.moveDown();
  c.insertString(u"1+");
  auto editedBinomial = std::dynamic_pointer_cast<Binomial>(constructs(*loaded)[0]);
  ASSERT_TRUE(editedBinomial);
  EXPECT_EQ(editedBinomial->lowerSlot()->firstText()->plainText(), u"1+k");
  const std::string edited = bytesOf(*loaded);
  auto reloaded = newScene();
  insertBytes(*reloaded, edited);
  EXPECT_EQ(bytesOf(*reloaded), edited);
  loaded->commandStack().undo();
  EXPECT_EQ(bytesOf(*loaded), saved);

  // The export holds each construct's record with its slots.
  std::vector<uint8_t> state;
  ASSERT_TRUE(reloaded->exportViewState(state));
  std::string error;
  auto doc = ViewStateReader::read(state, &error);
  ASSERT_TRUE(doc) << error;
  std::vector<std::pair<int, size_t>> kinds;
  for (const auto& r : doc->root.children.at(0).children)
    if (r.kind != 1)
      kinds.emplace_back(r.kind, r.children.size());
  const std::vector<std::pair<int, size_t>> expected{{34, 2}, {6, 2}, {45, 1}, {57, 0}};
  EXPECT_EQ(kinds, expected);
}

}  // namespace
