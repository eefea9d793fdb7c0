// A view state replayed without the fonts draws what the editor draws: the
// scene and its replay are painted side by side and compared pixel by pixel.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "replay_picture_fixture.h"

namespace {

using namespace EquationConstruct;
using namespace vtree_test;

class ReplayedPictures : public ReplayPictureTest {
protected:
  // x^2 + (a/b)^c <= {}^k_n (y_i^2 + 1)_j with a skewed fraction.
  void nestedEquation() {
    type(u"x");
    insert(Superscript::makeModel(*scene, letters(u"2"), attr(), false));
    type(u"+");
    const auto fraction = Fraction::makeModel(*scene, letters(u"a"), letters(u"b"), attr(), false);
    insert(Superscript::makeModel(*scene, makePhraseModel({text(u""), fraction, text(u"c")}), attr(), false));
    type(u"\u2264");
    insert(Dualscript::makeModel(*scene, letters(u"n"), letters(u"k"), attr(), true));
    const auto inner = Dualscript::makeModel(*scene, letters(u"i"), letters(u"2"), attr(), false);
    type(u"w");
    insert(Subscript::makeModel(*scene, makePhraseModel({text(u"y"), inner, text(u"+1")}), attr(), false));
    insert(Subscript::makeModel(*scene, letters(u"j"), attr(), false));
    insert(SkewedFraction::makeModel(*scene, letters(u"p"), letters(u"q"), attr(), false, true));
  }
};

TEST_F(ReplayedPictures, ConstructsNestedColouredSizedAndEmptyDrawAsInTheEditor) {
  nestedEquation();
  expectReplayMatches("nested constructs");

  // Three deep, in colour and at 20 points, with an empty denominator.
  const TextAttribute red = redAt20Points();
  const auto innermost = Fraction::makeModel(*scene, makePhraseModel({text(u"c", red)}), letters(u""), red, false);
  const auto middle = Subscript::makeModel(*scene, makePhraseModel({text(u"", red), innermost, text(u"", red)}), red, false);
  insert(Superscript::makeModel(*scene, makePhraseModel({text(u"", red), middle, text(u"z", red)}), red, false));
  expectReplayMatches("three deep, red, 20 pt, empty slot");

  scene->setLayoutMode(1);
  expectReplayMatches("display mode");
}

TEST_F(ReplayedPictures, RootsKeepTheirShape) {
  // A fraction under a sign, an n-th root, an empty index, roots nested and a
  // radicand tall enough for an assembled sign: each sign's advance places
  // its radicand, so any difference shows in the widths.
  const auto fraction = Fraction::makeModel(*scene, letters(u"a"), letters(u"b"), attr(), false);
  insert(SquareRoot::makeModel(*scene, makePhraseModel({text(u""), fraction, text(u"")}), attr()));
  insert(ScriptedRoot::makeModel(*scene, letters(u"y+1"), letters(u"3"), attr()));
  insert(ScriptedRoot::makeModel(*scene, letters(u"z"), letters(u""), attr()));
  const auto inner = SquareRoot::makeModel(*scene, letters(u"x"), attr());
  insert(SquareRoot::makeModel(*scene, makePhraseModel({text(u"1+"), inner, text(u"")}), attr()));
  auto tower = Fraction::makeModel(*scene, letters(u"p"), letters(u"q"), attr(), false);
  for (int i = 0; i < 4; ++i)
    tower = Fraction::makeModel(*scene, makePhraseModel({text(u""), tower, text(u"")}), letters(u"r"), attr(), false);
  insert(SquareRoot::makeModel(*scene, makePhraseModel({text(u""), tower, text(u"")}), attr()));
  expectReplayMatches("roots");
  scene->setLayoutMode(1);
  expectReplayMatches("roots in display mode");
}

TEST_F(ReplayedPictures, PilesOfFiveLinesInEachAlignment) {
  type(u"a=b");
  const std::u16string lines[] = {u"x+1=2", u"1.25", u"yy<3", u"", u"10.5>c"};
  for (int i = 0; i < 4; ++i)
    scene->rootPile->insertRows(uint16_t(i + 1), {SubPhrase::create(scene, attr(), {makeRun(lines[i])})});
  for (int alignment = 1; alignment <= 5; ++alignment) {
    scene->rootPile->horizontalAlignment = alignment;
    scene->rootPile->updateLayout();
    expectReplayMatches("alignment " + std::to_string(alignment));
  }
}

TEST_F(ReplayedPictures, AllThirtySixMarks) {
  // Mark codes run from 2 to 37, one per letter.
  for (int code = 2; code <= 37; ++code) {
    type(code % 2 ? u"x" : u"A");
    firstText()->addEmbellishment(code, int(firstText()->textLength()) - 1);
  }
  // Many small hinted mark glyphs against their outlines: more edge pixels differ.
  expectReplayMatches("marks", 0.08);
}

TEST_F(ReplayedPictures, EveryShippedMathFont) {
  EXPECT_GE(inEveryShippedMathFont([this](const std::string& name) {
              nestedEquation();
              insert(ScriptedRoot::makeModel(*scene, letters(u"x"), letters(u"3"), attr()));
              expectReplayMatches(name);
            }),
            7);
}

TEST_F(ReplayedPictures, StreamsThatCannotBeReplayedGiveAReason) {
  type(u"x");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  auto doc = ViewStateReader::read(bytes);
  ASSERT_TRUE(doc);
  const std::vector<vtree_test::DocumentFault> faults = {
      {"not finite", [](ViewStateDocument& d) { d.root.children[0].children[0].width = NAN; }},
      {"huge", [](ViewStateDocument& d) { d.root.children[0].children[0].ascent = 1e300; }},
      {"no units", [](ViewStateDocument& d) { d.unitsPerEm = 0; }},
      {"typography", [](ViewStateDocument& d) { d.spacings.pop_back(); }},
      {"kind", [](ViewStateDocument& d) {
         ViewStateRecord c;
         c.kind = 200;
         d.root.children[0].children.push_back(c);
         d.root.children[0].children.push_back(d.root.children[0].children[0]);
       }},
  };
  vtree_test::expectEachFaultRefused(*doc, faults);
}

TEST_F(ReplayedPictures, OutlinesFarBeyondAGlyphAreRefusedWhenRead) {
  // The same glyph outline, grown a thousandfold in place, is no glyph: its
  // fill alone would take minutes.
  type(u"x");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(scene->exportViewState(bytes));
  auto doc = ViewStateReader::read(bytes);
  ASSERT_TRUE(doc);
  ASSERT_FALSE(doc->outlines.empty());
  const gfx::Path& glyph = *std::find_if(doc->outlines.begin(), doc->outlines.end(),
                                         [](const gfx::Path& p) { return !p.isEmpty(); });
  const std::vector<uint8_t> original = glyph.serialize();
  gfx::Path grown = glyph;
  grown.transform(gfx::Matrix::scale(1000, 1000));
  const std::vector<uint8_t> replacement = grown.serialize();
  ASSERT_EQ(replacement.size(), original.size());
  const auto at = std::search(bytes.begin(), bytes.end(), original.begin(), original.end());
  ASSERT_NE(at, bytes.end());
  std::copy(replacement.begin(), replacement.end(), at);
  std::string error;
  EXPECT_FALSE(ViewStateReader::read(bytes, &error));
  EXPECT_EQ(error, "outline out of range");
}

}  // namespace
