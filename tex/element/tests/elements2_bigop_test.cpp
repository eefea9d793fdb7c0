// Big operators: limits stacked by TeX's bigopspacing rules in display
// styles, scripts otherwise, \mathop unwrapping and side sets.

#include "elements2_support.h"
#include "tex/element/BigOperatorElement.h"
#include "tex/element/RowElement.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

using namespace element;
using namespace elementtest;

namespace {

using BigOperator = Layout;

// Lays out big operators and inspects the resulting view tree: stacked limits show up as a
// VerticalView, scripts beside the operator as some other view. Expected distances are recomputed
// from the font of the same environment that the layout used, so no metric is hard-coded. A full
// column runs, top to bottom, through outer kern, upper limit, gap, operator, gap, lower limit and
// outer kern, and an absent limit takes its kern and gap with it. The box helper supplies limits
// of known size, which keeps the gap arithmetic exact.
std::shared_ptr<Element> box(float w, float h, float d) { return std::make_shared<PlaceholderElement>(w, h, d, 0); }

TEST_F(BigOperator, DisplayStacksLimitsWithBigOpSpacing) {
  struct Case {
    const char* op;
    bool lower;
    bool upper;
    float limitWidth;
  };
  // One or both limits, a second operator, and limits 5.0 wide, which set the column's width
  // whenever the operator is narrower.
  for (const Case c : {Case{"sum", true, true, 0.2f}, Case{"sum", false, true, 0.2f}, Case{"sum", true, false, 0.2f},
                       Case{"int", true, true, 0.2f}, Case{"sum", true, true, 5.0f}}) {
    SCOPED_TRACE(testing::Message() << c.op << c.lower << c.upper << c.limitWidth);
    auto op = symbol(c.op);
    BigOperatorElement big(op, c.lower ? box(c.limitWidth, 0.3f, 0.1f) : nullptr,
                           c.upper ? box(c.limitWidth, 0.3f, 0.1f) : nullptr);
    auto e = env(core::kStyleDisplay);
    auto v = layOut(big, e);
    ASSERT_FALSE(error);
    const auto* column = dynamic_cast<view::VerticalView*>(v.get());
    ASSERT_TRUE(column);
    const auto& font = *e.font;
    auto y = layOut(*op, e);
    // The view does not give the italic correction apart from its width, so it is read from the
    // glyph's metrics, in style 0 as in the layout.
    fontManager::Char ch;
    font.getChar(ch, c.op, 0, error);
    const float italic = ch.metrics->italic;
    const float k5 = font.getBigOpSpacing5(0, nullptr);
    const float w = std::max(y->width, c.limitWidth);
    // Index of the operator in the column: 0 without an upper limit, 3 with one, after its kern,
    // the limit and the gap.
    size_t i = 0;
    float expectedHeight = y->height;
    if (c.upper) {
      EXPECT_NEAR(column->children[0]->height, k5, 1e-6f);
      // The gap shrinks by the limit's depth of 0.1, the side facing the operator, but not below
      // spacing 1. With spacing 3 at 0.6 it would be 0.5.
      const float g = std::max(font.getBigOpSpacing3(0, nullptr) - 0.1f, font.getBigOpSpacing1(0, nullptr));
      EXPECT_NEAR(column->children[2]->height, g, 1e-6f);
      EXPECT_NEAR(column->children[1]->shift, italic / 2, 1e-6f);
      EXPECT_NEAR(column->children[1]->width, w, 1e-6f);
      // The 0.4 is the upper limit's own extent, 0.3 height plus 0.1 depth.
      expectedHeight += g + k5 + 0.4f;
      i = 3;
    }
    EXPECT_NEAR(column->children[i]->width, w, 1e-6f);
    // The operator keeps its baseline.
    EXPECT_NEAR(column->height, expectedHeight, 1e-5f);
    if (c.lower) {
      // Below the operator it is the limit's height, 0.3, that faces the gap and is subtracted.
      EXPECT_NEAR(column->children[i + 1]->height,
                  std::max(font.getBigOpSpacing4(0, nullptr) - 0.3f, font.getBigOpSpacing2(0, nullptr)), 1e-6f);
      EXPECT_NEAR(column->children[i + 2]->shift, -italic / 2, 1e-6f);
      EXPECT_NEAR(column->children.back()->height, k5, 1e-6f);
    }
  }
}

TEST_F(BigOperator, ScriptsOutsideDisplayOrWithNoLimits) {
  struct Case {
    uint8_t style;
    uint8_t limits;
    bool stackedHere;
  };
  // Normal limits do not stack in text style, kNoLimits prevents stacking even in display, and
  // kLimits stacks in cramped display.
  for (const Case c : {Case{core::kStyleText, kLimitsNormal, false}, Case{core::kStyleDisplay, kNoLimits, false},
                       Case{core::kStyleDisplayCramped, kLimits, true}}) {
    auto op = std::make_shared<SymbolElement>("sum", kAtomLargeOperator);
    op->limits = c.limits;
    BigOperatorElement big(op, chr('i'), chr('n'));
    auto v = layOut(big, c.style);
    ASSERT_FALSE(error);
    EXPECT_EQ(c.stackedHere, dynamic_cast<view::VerticalView*>(v.get()) != nullptr);
  }
}

TEST_F(BigOperator, MathopIsUnwrappedOnlyWhenStacked) {
  auto word = RowElement::create();
  word->add(chr('l'));
  word->add(chr('i'));
  word->add(chr('m'));
  auto mathop = std::make_shared<TypedElement>(kAtomLargeOperator, kAtomLargeOperator, word);
  mathop->limits = kLimits;
  BigOperatorElement big(mathop, chr('x'), nullptr);
  auto v = layOut(big, core::kStyleDisplay);
  ASSERT_FALSE(error);
  // Layout changes the element itself: base now points at the row inside the wrapper, and the row
  // takes over the wrapper's limits setting so that it is not lost.
  EXPECT_EQ(big.base, word);
  EXPECT_EQ(word->limits, kLimits);
  EXPECT_TRUE(dynamic_cast<view::VerticalView*>(v.get()));

  BigOperatorElement missing(nullptr, nullptr, nullptr);
  // Cleared after construction, so base is null at layout whatever the constructor stored.
  missing.base = nullptr;
  EXPECT_FALSE(layOut(missing));
  EXPECT_TRUE(error);
}

TEST_F(BigOperator, SideSetLimitsAreCentredOnTheOperator) {
  auto left = std::make_shared<ScriptsElement>(nullptr, chr('a'), chr('b'));
  auto op = symbol("sum");
  auto sides = std::make_shared<SideSetsElement>(op, left, nullptr);
  BigOperatorElement big(sides, chr('i'), chr('n'));
  auto e = env(core::kStyleText);
  auto v = layOut(big, e);
  ASSERT_FALSE(error);
  const auto* column = dynamic_cast<view::VerticalView*>(v.get());
  ASSERT_TRUE(column);
  const auto& row = *column->children[3];
  ASSERT_EQ(row.children.size(), 2u);
  // Middle of the operator alone, measured from the row's left edge: with side scripts 0.5 wide
  // and an operator 1.0 wide it is 1.0, not the row's middle of 0.75.
  const float centre = row.children[0]->width + row.children[1]->width / 2;
  fontManager::Char ch;
  e.font->getChar(ch, "sum", 2, error);
  const auto& upper = *column->children[1];
  const auto& lower = *column->children[5];
  EXPECT_NEAR(upper.shift + upper.width / 2, centre + ch.metrics->italic / 2, 1e-5f);
  EXPECT_NEAR(lower.shift + lower.width / 2, centre - ch.metrics->italic / 2, 1e-5f);
  EXPECT_EQ(left->scriptAlignment, 1);
  EXPECT_EQ(left->base->type, kAtomLargeOperator);
}

TEST_F(BigOperator, SeveralSignsPutTheScriptsOnTheLast) {
  // \iint with scripts: in display style, unless the limits are asked for,
  // the scripts stand beside the last sign instead of under the whole row.
  auto signs = [&](bool onLast) {
    auto sign = symbol("int");
    sign->limits = kNoLimits;
    auto row = std::make_shared<RowElement>(sign);
    row->add(std::make_shared<SpaceElement>(-8.f, int8_t{5}, 0.f, int8_t{5}, 0.f, int8_t{5}));
    row->add(sign);
    row->scriptsOnLastElement = onLast;
    auto typed = std::make_shared<TypedElement>(kAtomLargeOperator, kAtomLargeOperator, row);
    typed->limits = kLimitsNormal;
    return typed;
  };
  auto height = [&](bool onLast) {
    BigOperatorElement big(signs(onLast), chr('a'), chr('b'));
    auto v = layOut(big, core::kStyleDisplay);
    // EXPECT, because ASSERT macros return without a value and cannot be used in a lambda that
    // returns a float.
    EXPECT_FALSE(error);
    return v ? v->height + v->depth : 0.f;
  };
  auto bare = signs(true);
  auto plain = layOut(*bare, core::kStyleDisplay);
  ASSERT_TRUE(plain);
  // The unscripted row is the yardstick. If it is 2.0 high in total, scripts beside the last sign
  // must stay below 2.6 and stacked ones must exceed it.
  const float signHeight = plain->height + plain->depth;
  EXPECT_LT(height(true), signHeight * 1.3f);
  EXPECT_GT(height(false), signHeight * 1.3f);

  // With \limits they go above and below the whole row.
  auto limited = signs(true);
  // The wrapper's kLimits wins although scriptsOnLastElement is still set on the row.
  limited->limits = kLimits;
  BigOperatorElement stacked(limited, chr('a'), chr('b'));
  auto v = layOut(stacked, core::kStyleDisplay);
  ASSERT_TRUE(v);
  EXPECT_GT(v->height + v->depth, signHeight * 1.3f);
}

}  // namespace
