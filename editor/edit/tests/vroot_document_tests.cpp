// Roots and scripts inserted as the palette inserts them (a phrase node
// through the cursor), saved, loaded into a second scene and saved again;
// the view state of the loaded scene reads back.
#include <gtest/gtest.h>

#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/edit/tests/vroot_fixture.h"
#include "editor/view/ViewStateReader.h"

namespace {

using namespace EquationConstruct;
using vroot_test::ConstructTest;

class RootsAndScriptsInDocuments : public ConstructTest {
protected:
  TextAttribute attr() const { return TypesetScene::defaultAttribute(); }
  EquationModel::View text(const std::u16string& s) const { return makeTextModel(*scene, s, attr()); }
  EquationModel::SubPhrase phrase(std::vector<EquationModel::View> views) const { return makePhraseModel(views); }
  EquationModel::SubPhrase letters(const std::u16string& s) const { return phrase({text(s)}); }
  // A row alternates texts and constructs, so the construct travels between two empty texts. The
  // result tells whether the cursor accepted the phrase, and the test asserts it for each
  // insertion.
  bool insert(const EquationModel::View& construct) const {
    return cursor().insertModel(makePhraseModelView({text(u""), construct, text(u"")}));
  }
};

TEST_F(RootsAndScriptsInDocuments, ANestedEquationSavesAndLoadsUnchanged) {
  // x^2 + sqrt(a/b) <= {}^k_n root3(y_i^2 + 1) with prescripts and a dual script.
  type(u"x");
  ASSERT_TRUE(insert(Superscript::makeModel(*scene, letters(u"2"), attr(), false)));
  type(u"+");
  const auto fraction = Fraction::makeModel(*scene, letters(u"a"), letters(u"b"), attr(), false);
  ASSERT_TRUE(insert(SquareRoot::makeModel(*scene, phrase({text(u""), fraction, text(u"")}), attr())));
  type(u"\u2264");
  ASSERT_TRUE(insert(Dualscript::makeModel(*scene, letters(u"n"), letters(u"k"), attr(), true)));
  const auto inner = Dualscript::makeModel(*scene, letters(u"i"), letters(u"2"), attr(), false);
  const auto radicand = phrase({text(u"y"), inner, text(u"+1")});
  ASSERT_TRUE(insert(ScriptedRoot::makeModel(*scene, radicand, letters(u"3"), attr())));
  ASSERT_TRUE(insert(Subscript::makeModel(*scene, letters(u"j"), attr(), false)));

  int roots = 0, scripts = 0;
  // Walks the top row only, from text to construct to text, until a text has no construct after
  // it. The dual script inside the radicand of the n-th root is therefore not counted: the three
  // scripts are the superscript, the prescripts and the subscript.
  for (auto c = firstText()->nextConstruct(); c; c = c->nextText() ? c->nextText()->nextConstruct() : nullptr) {
    roots += std::dynamic_pointer_cast<SquareRoot>(c) || std::dynamic_pointer_cast<ScriptedRoot>(c);
    scripts += std::dynamic_pointer_cast<Superscript>(c) || std::dynamic_pointer_cast<Subscript>(c) ||
               std::dynamic_pointer_cast<Dualscript>(c);
  }
  EXPECT_EQ(roots, 2);
  EXPECT_EQ(scripts, 3);

  const EquationModel::View saved = scene->toModel();
  // The second scene uses the default math font file too, since widths and glyph outlines could
  // not be compared across different fonts.
  auto second = createHostlessTypesetScene(installedEditorFontSet(vtree_test::defaultMathFontFile()));
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->cursor()->insertModel(saved));
  // Comparing serialized bytes covers the whole message tree, so a field that loading drops or
  // changes shows up without being named here.
  EXPECT_EQ(second->toModel().SerializeAsString(), saved.SerializeAsString());

  // Both scenes lay the equation out alike and write readable view states.
  auto lineOf = [](TypesetScene& s) { return s.rootPile->row(0); };
  EXPECT_NEAR(lineOf(*second)->width, line()->width, 1e-6);
  EXPECT_NEAR(lineOf(*second)->ascent, line()->ascent, 1e-6);
  std::vector<uint8_t> first, loaded;
  ASSERT_TRUE(scene->exportViewState(first));
  ASSERT_TRUE(second->exportViewState(loaded));
  // Equal models could still be laid out differently; equal view state bytes show that the drawn
  // result matches as well.
  EXPECT_EQ(first, loaded);
  std::string error;
  EXPECT_TRUE(ViewStateReader::read(loaded, &error)) << error;
}

}  // namespace
