// Scaling, resizing, rotation and reflection of a child's box.

#include <cmath>

#include "element_test_support.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/TransformElements.h"

namespace {

// Checks how the transforming elements change a child's width, height and depth, and which factors
// or origins they pass to the views. Placeholder boxes with simple dimensions stand in for real
// content, so each expected size can be worked out by hand. Resizing and rotation are driven by
// tables of option strings, while scaling and reflection are checked directly.
class Transforms : public elementtest::Layout {
protected:
  static element::ElementPtr box(float w, float h, float d) {
    return std::make_shared<element::PlaceholderElement>(w, h, d, 0);
  }
  float unit(int8_t code) { auto e = env(); return tex::convertUnit(code, e); }
};

TEST_F(Transforms, ScaleAndMonoScale) {
  element::ScaleElement twice(box(2, 1, 0.5f), 2, 2);
  auto v = layOut(twice);
  EXPECT_FLOAT_EQ(v->width, 4);
  EXPECT_FLOAT_EQ(v->height, 2);
  EXPECT_FLOAT_EQ(v->depth, 1);
  // A negative vertical factor turns the box over its baseline, so height and depth trade places:
  // 1 and 0.5 become 0.5 and 1.
  element::ScaleElement flipped(box(2, 1, 0.5f), 1, -1);
  v = layOut(flipped);
  EXPECT_FLOAT_EQ(v->height, 0.5f);
  EXPECT_FLOAT_EQ(v->depth, 1);

  // Records the scale factor in force while the content is laid out, which the finished view alone
  // would not show.
  struct Probe : element::Element {
    float seen = 0;
    std::shared_ptr<view::View> createView(const element::LayoutContext&, core::Environment& e, bool&,
                                           std::string&) override {
      seen = e.scaleFactor;
      return element::EmptyElement::emptyView();
    }
    std::shared_ptr<element::Element> clone() const override { return nullptr; }
  };
  auto probe = std::make_shared<Probe>();
  element::MonoScaleElement large(probe, 1.4f);
  auto e = env();
  e.scaleFactor = 2;
  const auto scaled = layOut(large, e);
  auto* s = dynamic_cast<view::ScaleView*>(scaled.get());
  ASSERT_TRUE(s);
  // The content sees 1.4 itself, not 2 * 1.4. The view then scales by 1.4 / 2 = 0.7, relative to
  // the surrounding factor, which must be 2 again afterwards.
  EXPECT_FLOAT_EQ(probe->seen, 1.4f);
  EXPECT_FLOAT_EQ(s->sx, 0.7f);
  EXPECT_FLOAT_EQ(e.copy()->scaleFactor, 2);
}

TEST_F(Transforms, ResizeBox) {
  const float cm = unit(6);
  struct Case {
    const char* w;
    const char* h;
    bool keep;
    float width, height, depth;  // child 2 x (1 + 1)
  };
  // The child is 2 wide and 2 in total height, and "!" leaves a dimension to follow the other. A
  // height of 1cm gives the factor cm / 2, hence the width cm. When both are given and the ratio
  // is kept, the smaller factor wins: 4cm / 2 against 1cm / 2 gives cm / 2 for both directions.
  const Case cases[] = {
      {"!", "!", true, 2, 1, 1},
      {"2cm", "!", true, 2 * cm, cm, cm},
      {"!", "1cm", true, cm, cm / 2, cm / 2},
      {"2cm", "1cm", false, 2 * cm, cm / 2, cm / 2},
      {"4cm", "1cm", true, cm, cm / 2, cm / 2},
  };
  for (const auto& c : cases) {
    element::ResizeElement r(box(2, 1, 1), c.w, c.h, c.keep);
    auto v = layOut(r);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->width, c.width, 1e-4) << c.w << " " << c.h;
    EXPECT_NEAR(v->height, c.height, 1e-4) << c.w << " " << c.h;
    EXPECT_NEAR(v->depth, c.depth, 1e-4) << c.w << " " << c.h;
  }
  // A child wholly below the baseline, and one without any extent, get finite positive factors.
  for (auto child : {box(2, -0.5f, 1), box(0, 0, 0)}) {
    element::ResizeElement r(child, "!", "1cm", true);
    const auto v = layOut(r);
    auto* s = dynamic_cast<view::ScaleView*>(v.get());
    ASSERT_TRUE(s);
    EXPECT_TRUE(std::isfinite(s->sy));
    EXPECT_GT(s->sy, 0);
  }
}

TEST_F(Transforms, RotateOrigins) {
  struct Case {
    const wchar_t* options;
    float ox, oy;  // in a 2 x (1 + 0.5) child
  };
  const float em = unit(0);
  // Origins count from the left end of the baseline. The centre is at 2 / 2 = 1 across and (1 -
  // 0.5) / 2 = 0.25 up; the bottom left corner lies at -0.5, the depth.
  const Case cases[] = {
      {L"", 0, 0},
      {L"origin=c", 1, 0.25f},
      {L"origin=bl", 0, -0.5f},
      {L"x=1em,y=0pt", em, 0},
  };
  for (const auto& c : cases) {
    element::RotateElement r(box(2, 1, 0.5f), 90, c.options);
    auto plain = layOut(*box(2, 1, 0.5f));
    auto v = layOut(r);
    ASSERT_TRUE(v);
    // The expected box comes from the same view class, so this checks how options become an
    // origin, not the rotation arithmetic.
    view::RotateView expect(plain, 90, c.ox, c.oy);
    EXPECT_NEAR(v->width, expect.width, 1e-5);
    EXPECT_NEAR(v->height, expect.height, 1e-5);
    EXPECT_NEAR(v->depth, expect.depth, 1e-5);
  }
}

TEST_F(Transforms, ReflectMirrorsInPlace) {
  element::ReflectElement r(box(2, 1, 0.5f));
  const auto v = layOut(r);
  auto* s = dynamic_cast<view::ScaleView*>(v.get());
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->sx, -1);
  EXPECT_FLOAT_EQ(s->sy, 1);
  EXPECT_FLOAT_EQ(s->width, 2);
  EXPECT_FLOAT_EQ(s->height, 1);
  EXPECT_FLOAT_EQ(s->depth, 0.5f);
}

}  // namespace
