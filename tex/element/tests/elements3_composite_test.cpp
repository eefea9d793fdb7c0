// Characters put together from glyphs, kerns and rules.

#include "element_test_support.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/element/CompositeCharElements.h"
#include "tex/element/SpaceElements.h"

namespace {

class Composite : public elementtest::Layout {
protected:
  float unit(int8_t code) { auto e = env(); return tex::convertUnit(code, e); }
  float drt() { return font->getDefaultRuleThickness(core::kStyleDisplay, nullptr); }
};

TEST_F(Composite, LetterPairsAndKerns) {
  struct Case {
    std::shared_ptr<element::Element> e;
    float kernEm;
  };
  const Case cases[] = {
      {std::make_shared<element::IJElement>(true), -0.065f},
      {std::make_shared<element::IJElement>(false), -0.065f},
      {std::make_shared<element::LCaronElement>(true), -0.3f},
      {std::make_shared<element::LCaronElement>(false), -0.13f},
      {std::make_shared<element::TCaronElement>(), -0.3f},
  };
  for (const auto& c : cases) {
    auto v = layOut(*c.e);
    ASSERT_TRUE(v) << message;
    ASSERT_EQ(v->children.size(), 3u);
    EXPECT_NEAR(v->children[1]->width, c.kernEm * unit(0), 1e-6);
    EXPECT_EQ(elementtest::glyphsOf(v).size(), 2u);
  }
  auto big = layOut(*cases[0].e);
  auto small = layOut(*cases[1].e);
  EXPECT_NE(elementtest::glyphsOf(big)[0]->width, elementtest::glyphsOf(small)[0]->width);
}

TEST_F(Composite, MarksUnderAndAround) {
  auto empty = std::make_shared<element::PlaceholderElement>(0.f, 0.5f, 0.f, 0.f);
  for (std::shared_ptr<element::Element> e :
       {std::shared_ptr<element::Element>(std::make_shared<element::CedillaElement>(empty)),
        std::shared_ptr<element::Element>(std::make_shared<element::OgonekElement>(empty))}) {
    auto v = layOut(*e);
    ASSERT_TRUE(v) << message;
    EXPECT_FLOAT_EQ(v->height, 0.5f);
    EXPECT_GT(v->depth, 0);
  }
  auto wide = std::make_shared<element::PlaceholderElement>(100.f, 1.f, 0.f, 0.f);
  element::TextCircledElement circled(wide);
  auto v = layOut(circled);
  ASSERT_TRUE(v) << message;
  EXPECT_LT(v->width, 100);
  EXPECT_EQ(elementtest::glyphsOf(v).size(), 1u);

  // The stroke crosses the letter: it adds neither width nor depth.
  for (const bool capital : {true, false}) {
    element::TStrokeElement stroke(capital);
    v = layOut(stroke);
    ASSERT_TRUE(v) << message;
    EXPECT_EQ(elementtest::glyphsOf(v).size(), 2u);
    auto letter = layOut(*chr(capital ? 'T' : 't'));
    ASSERT_TRUE(letter);
    EXPECT_NEAR(v->width, letter->width, 1e-4);
    EXPECT_NEAR(v->height, letter->height, 1e-4);
    EXPECT_NEAR(v->depth, letter->depth, 1e-4);
  }
}

TEST_F(Composite, DotsAndUnderscore) {
  element::VdotsElement vdots;
  auto v = layOut(vdots);
  ASSERT_TRUE(v) << message;
  EXPECT_FLOAT_EQ(v->depth, 0);
  const auto dots = elementtest::glyphsOf(v);
  ASSERT_EQ(dots.size(), 3u);
  // As TeX's: 6pt of kern, then dots whose baselines are 4pt apart, in
  // points of a 10pt formula (a tenth of the text size).
  EXPECT_NEAR(v->height, 1.4f * font->getEm(core::kStyleText, nullptr) + dots[0]->height, 1e-4);

  // The diagonal dots: as high as \vdots, laid across the width of three dots.
  struct DiagonalCase {
    std::shared_ptr<element::Element> e;
    bool falling;
  };
  for (const auto& c : {DiagonalCase{std::make_shared<element::DdtosAtom>(), true},
                        DiagonalCase{std::make_shared<element::IddotsElement>(), false}}) {
    auto d = layOut(*c.e);
    ASSERT_TRUE(d) << message;
    EXPECT_FLOAT_EQ(d->depth, 0);
    EXPECT_NEAR(d->height, v->height, 1e-4);
    EXPECT_GT(d->width, 3 * dots[0]->width);
    // The top row's dot sits left for \ddots and right for \iddots.
    ASSERT_GE(d->children.size(), 2u);
    const auto& top = d->children[1];  // under the kern above the top dot
    ASSERT_FALSE(top->children.empty());
    const bool dotFirst = !top->children.front()->isSpace();
    EXPECT_EQ(dotFirst, c.falling);
  }

  element::UnderScoreElement underscore;
  v = layOut(underscore);
  ASSERT_TRUE(v);
  EXPECT_NEAR(v->width, 0.76f * unit(0), 1e-5);
  EXPECT_NEAR(v->height, drt(), 1e-6);
  EXPECT_FLOAT_EQ(v->depth, 0);

  core::Environment noFont(core::kStyleDisplay, nullptr);
  EXPECT_FALSE(layOut(underscore, noFont));
  EXPECT_TRUE(error);
}

}  // namespace
