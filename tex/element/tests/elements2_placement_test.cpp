// Colour, phantoms, smashing, laps, raising, vertical centring and rules.

#include <algorithm>

#include "elements2_support.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/decor/ColorView.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/SpaceElements.h"

using namespace element;
using namespace elementtest;

namespace {

using Placement = Layout;

// Puts boxes of known size into the placement elements and reads the resulting width, height,
// depth and child shift. Most of these elements leave the content as it is and change the
// dimensions reported around it or the shift of the child inside. Shifts are positive downwards in
// a row, so raising gives a negative one. Lengths with units are converted with the same
// environment as the layout, which keeps the expectations independent of the font size.
std::shared_ptr<Element> box(float w, float h, float d) { return std::make_shared<PlaceholderElement>(w, h, d, 0); }

TEST_F(Placement, PhantomsKeepTheChosenDimensions) {
  struct Case {
    bool w, h, d;
  };
  // A dimension that is switched off becomes exactly 0: the last case has no width but keeps
  // height 0.7 and depth 0.3.
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, true}}) {
    PhantomElement phantom(box(1, 0.7f, 0.3f), c.w, c.h, c.d);
    auto v = layOut(phantom);
    ASSERT_FALSE(error);
    EXPECT_EQ(v->width, c.w ? 1.0f : 0.0f);
    EXPECT_EQ(v->height, c.h ? 0.7f : 0.0f);
    EXPECT_EQ(v->depth, c.d ? 0.3f : 0.0f);
    EXPECT_TRUE(glyphsOf(v).empty());
  }
}

TEST_F(Placement, SmashLapRaiseAndCentre) {
  auto e = env(core::kStyleText);
  // The option names the side to flatten: b drops the depth, t the height, and an empty option
  // both.
  SmashedElement bottom(box(1, 0.7f, 0.3f), "b");
  auto v = layOut(bottom, e);
  EXPECT_EQ(v->height, 0.7f);
  EXPECT_EQ(v->depth, 0.0f);
  SmashedElement top(box(1, 0.7f, 0.3f), "t");
  v = layOut(top, e);
  EXPECT_EQ(v->height, 0.0f);
  EXPECT_EQ(v->depth, 0.3f);
  SmashedElement all(box(1, 0.7f, 0.3f), "");
  v = layOut(all, e);
  EXPECT_EQ(v->height + v->depth, 0.0f);

  // The lap reports no width, so the shift alone decides where the content of width 1 lands:
  // wholly to the left, wholly to the right, or half on each side.
  for (const auto& [side, shift] : {std::pair{u'l', -1.0f}, std::pair{u'r', 0.0f}, std::pair{u'c', -0.5f}}) {
    LapedElement lap(box(1, 0.7f, 0.3f), side);
    v = layOut(lap, e);
    EXPECT_EQ(v->width, 0.0f);
    EXPECT_EQ(v->children[0]->shift, shift);
  }

  const float ex = tex::convertUnit(tex::kUnitEx, e);
  // The arguments are three unit and value pairs: raise, height, depth. Unit 255 marks a size as
  // not given.
  RaiseElement raise(box(1, 0.7f, 0.3f), tex::kUnitEx, 1, 255, 0, 255, 0);
  // The raised box is a box of its own: its height and depth show the raise
  // (the top level of a formula has no row around it to take the shift), and
  // like a TeX box it never has a negative depth.
  v = layOut(raise, e);
  ASSERT_EQ(v->children.size(), 1u);
  EXPECT_NEAR(v->children[0]->shift, -ex, 1e-6f);
  EXPECT_NEAR(v->height, 0.7f + ex, 1e-6f);
  // If ex were 0.4, the height would become 1.1 and the depth 0 instead of -0.1.
  EXPECT_NEAR(v->depth, std::max(0.0f, 0.3f - ex), 1e-6f);
  RaiseElement lowered(box(1, 0.7f, 0.3f), tex::kUnitEx, -1, 255, 0, 255, 0);
  v = layOut(lowered, e);
  EXPECT_NEAR(v->height, std::max(0.0f, 0.7f - ex), 1e-6f);
  EXPECT_NEAR(v->depth, 0.3f + ex, 1e-6f);
  // A height alone leaves the natural depth.
  RaiseElement sized(box(1, 0.7f, 0.3f), tex::kUnitEx, -0.1f, tex::kUnitEx, 2, 255, 0);
  v = layOut(sized, e);
  EXPECT_NEAR(v->height, 2 * ex, 1e-6f);
  // The negative raise lowers the box by 0.1 ex, which adds to the depth since no depth was given.
  EXPECT_NEAR(v->depth, 0.3f + 0.1f * ex, 1e-6f);
  RaiseElement both(box(1, 0.7f, 0.3f), tex::kUnitEx, 1, tex::kUnitEx, 2, tex::kUnitEx, 0);
  v = layOut(both, e);
  // A depth of 0 with a real unit is an explicit size, unlike 0 with unit 255.
  EXPECT_EQ(v->depth, 0.0f);

  VCenteredElement centred(box(1, 0.0f, 1.0f));
  v = layOut(centred, e);
  // The box's middle lies 0.5 below its baseline, so it must rise by that much plus the axis
  // height. With an axis at 0.25 the shift is -0.75, leaving 0.75 above and 0.25 below the
  // baseline.
  EXPECT_NEAR(v->children[0]->shift, -0.5f - e.font->getAxisHeight(2, nullptr), 1e-6f);
}

TEST_F(Placement, RuleAndColour) {
  auto e = env(core::kStyleText);
  const float pt = tex::convertUnit(tex::kUnitPoint, e);
  RuleElement rule(tex::kUnitEm, 2, tex::kUnitPoint, 0.5f, tex::kUnitPoint, 1);
  auto v = layOut(rule, e);
  EXPECT_NEAR(v->width, 2 * tex::convertUnit(tex::kUnitEm, e), 1e-6f);
  EXPECT_NEAR(v->height, 0.5f * pt, 1e-6f);
  EXPECT_NEAR(v->shift, pt, 1e-6f);  // bottom 1 pt below the baseline
  // Unit 200 is not a known unit, and the number is then used unscaled: 2 stays 2.0.
  RuleElement invalid(200, 2, 200, 3, 200, 0);
  v = layOut(invalid, e);
  EXPECT_EQ(v->width, 2.0f);

  // The background comes first, then the foreground; 0 stands for no background.
  ColorElement colour(chr('x'), 0, 0xFFFF0000u);
  v = layOut(colour, e);
  ASSERT_FALSE(error);
  auto* cv = dynamic_cast<view::ColorView*>(v.get());
  ASSERT_TRUE(cv);
  EXPECT_EQ(cv->foreground, 0xFFFF0000u);
  EXPECT_EQ(cv->background, 0u);
  EXPECT_EQ(colour.leftAtomType(), kAtomOrdinary);
}

}  // namespace
