// Lines over, under and through a formula, cancel strokes and frames.

#include "element_test_support.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/decor/FramedView.h"
#include "tex/element/CancelElement.h"
#include "tex/element/FrameElements.h"
#include "tex/element/LineElements.h"
#include "tex/element/SpaceElements.h"

namespace {

class Decorations : public elementtest::Layout {
protected:
  static element::ElementPtr box(float w, float h, float d) {
    return std::make_shared<element::PlaceholderElement>(w, h, d, 0);
  }
  float drt() { return font->getDefaultRuleThickness(core::kStyleDisplay, nullptr); }
  float axis() { return font->getAxisHeight(core::kStyleDisplay, nullptr); }
};

TEST_F(Decorations, OverUnderAndStrikeLines) {
  const float t = drt();
  element::OverlinedElement over(box(2, 1, 0.5f));
  auto v = layOut(over);
  ASSERT_TRUE(v);
  EXPECT_NEAR(v->height, 1 + 5 * t, 1e-6);
  EXPECT_NEAR(v->depth, 0.5f, 1e-6);
  EXPECT_NEAR(v->width, 2, 1e-6);

  element::OverlinedElement nested(std::make_shared<element::OverlinedElement>(nullptr));
  EXPECT_NEAR(layOut(nested)->height, 10 * t, 1e-6);

  element::UnderlinedElement under(box(2, 1, 0));
  v = layOut(under);
  EXPECT_NEAR(v->height, 1, 1e-6);
  EXPECT_NEAR(v->depth, 5 * t, 1e-6);

  // A base lower than the axis: the strike lifts the height to it.
  element::StrikeThroughElement strike(box(3, 0.01f, 0.2f));
  v = layOut(strike);
  EXPECT_NEAR(v->width, 3, 1e-6);
  EXPECT_NEAR(v->height, axis(), 1e-6);
  auto* rule = dynamic_cast<view::RuleView*>(v->children.back().get());
  ASSERT_TRUE(rule);
  EXPECT_NEAR(rule->shift, t - axis(), 1e-6);
  EXPECT_NEAR(rule->width, 3, 1e-6);

  // Overline sets its base cramped; underline does not.
  struct StyleProbe : element::Element {
    uint8_t seen = 255;
    std::shared_ptr<view::View> createView(const element::LayoutContext&, core::Environment& e, bool&,
                                           std::string&) override {
      seen = e.style;
      return element::EmptyElement::emptyView();
    }
    std::shared_ptr<element::Element> clone() const override { return nullptr; }
  };
  auto probe = std::make_shared<StyleProbe>();
  element::OverlinedElement o(probe);
  layOut(o);
  EXPECT_EQ(probe->seen, core::kStyleDisplay + 1);
  element::UnderlinedElement u(probe);
  layOut(u);
  EXPECT_EQ(probe->seen, core::kStyleDisplay);

  core::Environment noFont(core::kStyleDisplay, nullptr);
  EXPECT_FALSE(layOut(under, noFont));
  EXPECT_TRUE(error);
}

TEST_F(Decorations, CancelStrokeDirections) {
  // A 10 x 5pt box: the stroke runs 1pt past each side at slope 3/4 through the
  // box's centre, its top on the box's top edge and its foot 2pt below the
  // baseline. Segments as (x1, y1, x2, y2) from the top-left corner, y downwards.
  const float pt = font->getEm(core::kStyleText, nullptr) / 10;
  struct Case {
    int kind;
    std::vector<float> points;
  };
  const Case cases[] = {
      {element::CancelElement::kCancel, {-1, 9, 11, 0}},                   // "/"
      {element::CancelElement::kBackCancel, {-1, 0, 11, 9}},               // "\"
      {element::CancelElement::kCrossCancel, {-1, 9, 11, 0, -1, 0, 11, 9}},  // both
  };
  for (const auto& c : cases) {
    element::CancelElement e(box(10 * pt, 5 * pt, 0), c.kind);
    auto v = layOut(e);
    ASSERT_TRUE(v) << message;
    EXPECT_NEAR(v->height / pt, 7, 1e-4);
    auto* lines = dynamic_cast<view::LineView*>(v->children.back().get());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->points.size(), c.points.size()) << c.kind;
    for (size_t i = 0; i < c.points.size(); ++i) EXPECT_NEAR(lines->points[i] / pt, c.points[i], 1e-4) << c.kind;
    EXPECT_NEAR(lines->strokeWidth, drt(), 1e-6);
  }
  // A tall hairline box is too short for the steepest stroke: none is drawn.
  element::CancelElement none(box(0, 8.2f * pt, 0), element::CancelElement::kCrossCancel);
  auto v = layOut(none);
  ASSERT_TRUE(v) << message;
  EXPECT_TRUE(dynamic_cast<view::LineView*>(v->children.back().get())->points.empty());

  element::CancelElement other(box(2, 1, 0.5f), 7);
  v = layOut(other);
  EXPECT_FLOAT_EQ(v->width, 2);
  EXPECT_TRUE(v->children.empty());
}

// The cancelled box as pdflatex sets it (cancel package, 10pt), in points. The
// box reaches the stroke's top and, below, the text axis under the base's
// centre or the base's depth; the stroke's reach depends on the slope chosen.
TEST_F(Decorations, CancelBoxMatchesTeX) {
  struct Case {
    const char* what;
    int kind;
    float w, h, d;           // the base
    float height, depth;     // pdflatex's box; its width is always the base's
  };
  const int slash = element::CancelElement::kCancel;
  const Case cases[] = {
      {"small: one 10pt glyph, steep", slash, 5, 5, 0, 7.5f, 0},
      {"small and flat: slope 3/4 over one glyph", slash, 7, 3, 0, 5.25f, 1},
      {"slope 1 over one glyph once 6.4pt tall", slash, 6.5f, 6.5f, 0, 8.25f, 0},
      {"just under that: slope 3/4", slash, 6.3f, 6.25f, 0, 6.875f, 0},
      {"slope 3/4", slash, 10, 5, 0, 7, 0},
      {"slope 1/2", element::CancelElement::kCrossCancel, 12, 5, 0, 6, 0},
      {"slope 1/4", slash, 20, 5, 0, 5.25f, 0},
      {"slope 1/6", slash, 40, 5, 0, 6, 0},
      {"slope 1 across a flat box with depth", slash, 36, 20, 10, 24, 10},
      {"square: spans the height", slash, 30, 30, 0, 31, 0},
      {"tall: spans the height", slash, 5, 20, 0, 21, 0},
      {"steepest: 4% short", element::CancelElement::kCrossCancel, 2, 40, 0, 40.16f, 0},
      {"too short for the steepest: no stroke", slash, 0, 8.2f, 0, 4.1f, 0},
      {"wide: the box is lower than the base", slash, 60, 20, 0, 17.75f, 0},
      {"empty: axis depth", slash, 0, 0, 0, 5, 2.5f},
      {"axis below the centre", element::CancelElement::kBackCancel, 4, 3, 1, 6, 1.5f},
      {"deep base: no height left", slash, 1.1f, 0.9f, 7.4f, 0, 7.4f},
  };
  const float pt = font->getEm(core::kStyleText, nullptr) / 10;
  for (const auto& c : cases) {
    for (uint8_t style : {core::kStyleDisplay, core::kStyleScript}) {
      element::CancelElement e(box(c.w * pt, c.h * pt, c.d * pt), c.kind);
      auto v = layOut(e, style);
      ASSERT_TRUE(v) << message;
      EXPECT_NEAR(v->width / pt, c.w, 1e-3) << c.what;
      EXPECT_NEAR(v->height / pt, c.height, 0.02) << c.what << ", style " << int(style);
      EXPECT_NEAR(v->depth / pt, c.depth, 0.02) << c.what << ", style " << int(style);
    }
  }
}

TEST_F(Decorations, Frames) {
  // TeX's 0.4pt rule and 3pt padding at 10pt, in every style.
  const float t = 0.04f * font->getEm(core::kStyleText, nullptr);
  const float gap = 0.3f * font->getEm(core::kStyleText, nullptr);
  auto fbox = layOut(*std::make_shared<element::FBoxElement>(box(2, 1, 0.5f)));
  ASSERT_TRUE(fbox);
  EXPECT_NEAR(fbox->width, 2 + 2 * (t + gap), 1e-5);
  EXPECT_NEAR(fbox->height, 1 + t + gap, 1e-5);
  EXPECT_NEAR(fbox->depth, 0.5f + t + gap, 1e-5);
  {
    element::FBoxElement inScript(box(2, 1, 0.5f));
    auto v = layOut(inScript, core::kStyleScript);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->width, fbox->width, 1e-5) << "a frame in a script keeps its text-size padding";
  }
  {
    // A colour box is filled, not ruled: padding only.
    element::FBoxElement filled(box(2, 1, 0.5f), 0xffffff00u, 0xffffff00u);
    filled.ruled = false;
    auto v = layOut(filled);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->width, 2 + 2 * gap, 1e-5);
    EXPECT_NEAR(v->depth, 0.5f + gap, 1e-5);
  }

  struct ColourCase {
    uint32_t background, frame;
    uint32_t wantLine, wantFill;
  };
  for (const auto& c : {ColourCase{0xffffff00u, 0xffffff00u, 0xffffff00u, 0xffffff00u},
                        ColourCase{0xffffffffu, 0xffff0000u, 0xffff0000u, 0xffffffffu},
                        ColourCase{0, 0xffff0000u, 0, 0}}) {
    element::FBoxElement e(box(1, 1, 0), c.background, c.frame);
    const auto framed = layOut(e);
    auto* f = dynamic_cast<view::FramedView*>(framed.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lineColor, c.wantLine);
    EXPECT_EQ(f->backgroundColor, c.wantFill);
  }

  element::DoubleFramedElement dbl(box(2, 1, 0.5f));
  auto v = layOut(dbl);
  auto e = env();
  const float bp = tex::convertUnit(3, e);
  ASSERT_EQ(v->children.size(), 1u);
  EXPECT_NEAR(v->width - v->children[0]->width, 2 * (1.5f * t + 0.5f * bp + 1.5f * t), 1e-5);

  element::ShadowElement shadow(box(2, 1, 0.5f));
  const auto shadowed = layOut(shadow);
  auto* s = dynamic_cast<view::ShadowView*>(shadowed.get());
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->width - fbox->width, 4 * t, 1e-5);
  EXPECT_NEAR(s->depth - fbox->depth, 4 * t, 1e-5);
  EXPECT_EQ(s->lineColor, 0u);

  element::setCornerSize(0.8f);
  EXPECT_FLOAT_EQ(element::ovalCorners().factor, 0.5f);
  element::setCornerSize(0.2f);
  element::OvalElement oval(box(2, 1, 0.5f));
  const auto ovalView = layOut(oval);
  auto* o = dynamic_cast<view::OvalView*>(ovalView.get());
  ASSERT_TRUE(o);
  EXPECT_FLOAT_EQ(o->multiplier, 0.2f);
  EXPECT_FLOAT_EQ(o->cornerRadius, 0);
  element::setCornerSize(0.5f);
}

}  // namespace
