// Fractions: shifts, clearances around the rule and the rule-less gap.

#include "elements2_support.h"
#include "tex/element/FractionElement.h"
#include "tex/element/SpaceElements.h"

using namespace element;
using namespace elementtest;

namespace {

// Lays out fractions and measures the column of views they produce: numerator, kern, rule, kern,
// denominator, or numerator, gap, denominator when there is no rule. The baseline shifts are
// recovered from the column and compared with the parameters of the font in the same environment.
// The fixture's part helper supplies either an ordinary glyph, which leaves the default shifts
// alone, or a box 1.2 high and 0.6 deep, which forces them to grow. Further tests cover rule
// thickness, alignment, side space and failing parts.
class Fraction : public Layout {
protected:
  // Parts tall and deep enough that the clearance rule decides when `tall`.
  std::shared_ptr<Element> part(bool tall) {
    // The casts give both branches of the conditional the same pointer type.
    return tall ? std::static_pointer_cast<Element>(std::make_shared<PlaceholderElement>(0.5f, 1.2f, 0.6f, 0))
                : std::static_pointer_cast<Element>(chr('a'));
  }
};

TEST_F(Fraction, ShiftsAndClearancesFollowTheStyle) {
  struct Case {
    uint8_t style;
    bool rule;
    bool tall;
  };
  const Case cases[] = {
      {core::kStyleDisplay, true, false},  {core::kStyleText, true, false},  {core::kStyleScript, true, false},
      {core::kStyleDisplay, true, true},   {core::kStyleText, true, true},   {core::kStyleDisplay, false, false},
      {core::kStyleText, false, false},    {core::kStyleText, false, true},  {core::kStyleDisplay, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " rule " << c.rule << " tall " << c.tall);
    FractionElement frac(part(c.tall), part(c.tall), c.rule);
    auto e = env(c.style);
    auto v = layOut(frac, e);
    ASSERT_FALSE(error);
    const auto* column = findView<view::VerticalView>(v);
    ASSERT_TRUE(column);
    const auto& font = *e.font;
    const auto s = static_cast<int8_t>(c.style);
    // Styles 0 and 1 are the display styles, which take the larger shifts and clearances.
    const bool display = c.style <= 1;
    const float drt = font.getDefaultRuleThickness(s, nullptr);
    const float axis = font.getAxisHeight(s, nullptr);
    const auto& num = *column->children.front();
    const auto& den = *column->children.back();
    // Baseline positions count downwards from the column's own baseline, so the numerator's is
    // negated to give a positive shift.
    const float shiftUp = -baselineInColumn(*column, 0);
    const float shiftDown = baselineInColumn(*column, column->children.size() - 1);
    // Outside display the numerator has separate parameters with and without a rule; the
    // denominator makes no such distinction.
    const float num0 = display ? font.getNum1(s, nullptr) : c.rule ? font.getNum2(s, nullptr) : font.getNum3(s, nullptr);
    const float den0 = display ? font.getDenom1(s, nullptr) : font.getDenom2(s, nullptr);
    // The font's shifts are lower bounds: clearance can push the parts further apart but does not
    // pull them closer.
    EXPECT_GE(shiftUp, num0 - 1e-5f);
    EXPECT_GE(shiftDown, den0 - 1e-5f);
    if (c.rule) {
      ASSERT_EQ(column->children.size(), 5u);
      const auto* rule = dynamic_cast<const view::RuleView*>(column->children[2].get());
      ASSERT_TRUE(rule);
      EXPECT_NEAR(rule->height, drt, 1e-6f);
      // The rule's middle is on the axis.
      EXPECT_NEAR(-column->height + offsetInColumn(*column, 2) + drt / 2, -axis, 1e-5f);
      // With a default thickness of 0.04 this asks for 0.12 in display styles and 0.04 elsewhere.
      const float clearance = display ? 3 * drt : drt;
      const float above = column->children[1]->height;
      const float below = column->children[3]->height;
      EXPECT_GE(above, clearance - 1e-5f);
      EXPECT_GE(below, clearance - 1e-5f);
      // A shift grows only as far as its clearance needs.
      if (shiftUp > num0 + 1e-5f) {
        EXPECT_NEAR(above, clearance, 1e-5f);
      }
      if (shiftDown > den0 + 1e-5f) {
        EXPECT_NEAR(below, clearance, 1e-5f);
      }
      // Ties the table to its purpose: the tall parts must trigger the clearance rule and the
      // glyphs must not.
      EXPECT_EQ(c.tall, shiftUp > num0 + 1e-5f);
    } else {
      ASSERT_EQ(column->children.size(), 3u);
      const float gap = column->children[1]->height;
      // With a default thickness of 0.04 the least gap is 0.28 in display styles and 0.12
      // elsewhere.
      const float minGap = (display ? 7 : 3) * drt;
      // Numerator's bottom minus denominator's top, both above the baseline. For tall parts with
      // shifts 1.3 and 1.0 this is (1.3 - 0.6) - (1.2 - 1.0) = 0.5.
      EXPECT_NEAR(gap, (shiftUp - num.depth) - (den.height - shiftDown), 1e-5f);
      EXPECT_GE(gap, minGap - 1e-5f);
      // The raise is split evenly between both shifts.
      EXPECT_NEAR(shiftUp - num0, shiftDown - den0, 1e-5f);
      // Tall parts start out too close, so the shifts grow until the gap is exactly the minimum.
      if (c.tall) {
        EXPECT_NEAR(gap, minGap, 1e-5f);
      }
    }
  }
}

TEST_F(Fraction, ExplicitThicknessIsConvertedAnewEveryLayout) {
  FractionElement frac(chr('a'), chr('b'), static_cast<uint8_t>(tex::kUnitPoint), 2.0f);
  auto e = env(core::kStyleText);
  const float expected = 2.0f * tex::convertUnit(tex::kUnitPoint, e);
  // The second pass would give a different rule if the first had stored the converted thickness
  // back into the element.
  for (int i = 0; i < 2; ++i) {
    auto v = layOut(frac, e);
    ASSERT_FALSE(error);
    const auto* rule = findView<view::RuleView>(v);
    ASSERT_TRUE(rule);
    EXPECT_NEAR(rule->height, expected, 1e-6f);
  }
  EXPECT_EQ(frac.thickness, 2.0f);

  // A negative thickness means no rule, and the column is then built like that of a rule-less
  // fraction.
  FractionElement none(chr('a'), chr('b'), static_cast<uint8_t>(tex::kUnitPoint), -1.0f);
  auto v = layOut(none, e);
  EXPECT_FALSE(findView<view::RuleView>(v));
  EXPECT_EQ(findView<view::VerticalView>(v)->children.size(), 3u);
}

TEST_F(Fraction, WidthsAlignmentAndSideSpace) {
  auto wide = std::make_shared<PlaceholderElement>(2.0f, 0.5f, 0, 0);
  auto narrow = std::make_shared<PlaceholderElement>(1.0f, 0.5f, 0, 0);
  auto e = env(core::kStyleText);
  const float side = 0.12f * tex::convertUnit(tex::kUnitEm, e);

  struct Case {
    uint8_t numAlign;
    float leftPad;  // of the narrower numerator
  };
  // The numerator is 1.0 narrower than the denominator: 0 puts that space on the right, 1 on the
  // left, and 2 halves it. The unknown value 7 is treated as centred.
  for (const Case c : {Case{0, 0.0f}, Case{1, 1.0f}, Case{2, 0.5f}, Case{7, 0.5f}}) {
    FractionElement frac(narrow, wide, true, c.numAlign, uint8_t{2});
    auto v = layOut(frac, e);
    ASSERT_FALSE(error);
    const auto* column = findView<view::VerticalView>(v);
    // The wider part sets the column's width, and 0.12 em is added on each side.
    EXPECT_NEAR(v->width, 2.0f + 2 * side, 1e-5f);
    const auto& numRow = *column->children.front();
    EXPECT_NEAR(numRow.width, 2.0f, 1e-6f);
    // Padding struts have no height; the numerator has.
    float left = 0;
    for (const auto& ch : numRow.children) {
      if (ch->height > 0) break;
      left += ch->width;
    }
    EXPECT_NEAR(left, c.leftPad, 1e-6f) << int(c.numAlign);
  }

  // Equal widths: no padding; without side space the column is the result.
  FractionElement same(narrow, narrow, true);
  // Side space would wrap the column in a further view, and the cast below would then fail.
  same.sideSpace = false;
  auto v = layOut(same, e);
  ASSERT_TRUE(dynamic_cast<view::VerticalView*>(v.get()));
  EXPECT_NEAR(v->width, 1.0f, 1e-6f);

  // A null numerator lays out as a zero-size placeholder.
  FractionElement empty(nullptr, chr('b'), true);
  v = layOut(empty, e);
  ASSERT_FALSE(error);
  // The single glyph is the denominator's.
  EXPECT_EQ(glyphsOf(v).size(), 1u);
}

TEST_F(Fraction, FailuresPassThrough) {
  FractionElement frac(chr('a'), chr('b'), true);
  core::Environment noFont(core::kStyleText, nullptr);
  EXPECT_FALSE(layOut(frac, noFont));
  EXPECT_TRUE(error);

  // Returns no view and leaves the error flag and the message untouched, so the error expected
  // below does not come from the part itself.
  struct Null : Element {
    std::shared_ptr<view::View> createView(const LayoutContext&, core::Environment&, bool&, std::string&) override {
      return nullptr;
    }
    std::shared_ptr<Element> clone() const override { return std::make_shared<Null>(*this); }
  };
  FractionElement bad(chr('a'), std::make_shared<Null>(), true);
  EXPECT_FALSE(layOut(bad));
  EXPECT_TRUE(error);
  EXPECT_TRUE(message.empty());
}

}  // namespace
