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
  // Each kind's segments as (x1, y1, x2, y2) in a top-left frame, y downwards.
  const float w = 2, h = 1, d = 0.5f;
  struct Case {
    int kind;
    std::vector<float> points;
  };
  const Case cases[] = {
      {element::CancelElement::kCancel, {0, h + d, w, 0}},                      // "/"
      {element::CancelElement::kBackCancel, {0, 0, w, h + d}},                  // "\"
      {element::CancelElement::kCrossCancel, {0, h + d, w, 0, 0, 0, w, h + d}},  // both
  };
  for (const auto& c : cases) {
    element::CancelElement e(box(w, h, d), c.kind);
    auto v = layOut(e);
    ASSERT_TRUE(v) << message;
    EXPECT_FLOAT_EQ(v->width, w);
    EXPECT_FLOAT_EQ(v->height, h);
    EXPECT_FLOAT_EQ(v->depth, d);
    auto* lines = dynamic_cast<view::LineView*>(v->children.back().get());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->points, c.points) << c.kind;
    EXPECT_NEAR(lines->strokeWidth, drt(), 1e-6);
  }
  element::CancelElement other(box(w, h, d), 7);
  auto v = layOut(other);
  EXPECT_FLOAT_EQ(v->width, w);
  EXPECT_TRUE(v->children.empty());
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
