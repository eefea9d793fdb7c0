// Over/under stacks, horizontal braces and arrows over, under and between labels.

#include <algorithm>

#include "elements2_support.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/element/ArrowElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/UnderOverElements.h"

using namespace element;
using namespace elementtest;

namespace {

using Stack = Layout;

std::shared_ptr<Element> box(float w, float h, float d) { return std::make_shared<PlaceholderElement>(w, h, d, 0); }

TEST_F(Stack, OversetKeepsTheBaseBaseline) {
  auto e = env(core::kStyleText);
  const float mu = tex::convertUnit(tex::kUnitMu, e);
  // \overset{a}{=}: the script in the subscript style, 2.5 mu above.
  UnderOverElement overset(symbol("equals"), chr('a'), tex::kUnitMu, 2.5f, true, true);
  auto v = layOut(overset, e);
  ASSERT_FALSE(error);
  auto eq = layOut(*symbol("equals"), e);
  auto bang = layOut(*chr('a'), *e.subStyle());
  EXPECT_NEAR(v->height, eq->height + 2.5f * mu + bang->height + bang->depth, 1e-5f);
  EXPECT_NEAR(v->depth, eq->depth, 1e-6f);
  EXPECT_NEAR(v->width, std::max(eq->width, bang->width), 1e-6f);

  // Second form with a null under part: its kern and an empty box still come.
  UnderOverElement both(box(1, 0.5f, 0.1f), nullptr, tex::kUnitMu, 0.5f, true, box(0.5f, 0.2f, 0), tex::kUnitMu, 2.5f,
                        true);
  v = layOut(both, e);
  ASSERT_FALSE(error);
  EXPECT_EQ(v->children.size(), 5u);
  EXPECT_NEAR(v->depth, 0.1f + 0.5f * mu, 1e-6f);
  // A base wider than the scripts is not re-boxed.
  EXPECT_TRUE(dynamic_cast<view::StrutView*>(v->children[2].get()));

  // The environment remembers the base's last font.
  UnderOverElement letters(chr('a'), chr('b'), tex::kUnitMu, 1, true, false);
  e.lastFontId = -1;
  layOut(letters, e);
  EXPECT_EQ(e.lastFontId, layOut(*chr('a'), e)->lastFontId());
}

TEST_F(Stack, BracesStandAsPlainTeXSetsThem) {
  auto e = env(core::kStyleText);
  const auto& font = *e.font;
  const float em = tex::convertUnit(tex::kUnitEm, e);
  // 3pt kern, the 1.2pt row of the brace pieces, 3pt kern; at least 18pt wide.
  const float band = 0.72f * em;
  struct Case {
    bool over;
    bool script;
    float width;
  };
  for (const Case c : {Case{true, false, 2.0f}, Case{true, true, 2.0f}, Case{false, true, 2.0f},
                       Case{true, false, 0.5f}}) {
    auto base = box(c.width, 0.6f, 0.2f);
    OverUnderDelimiterElement brace(base, c.script ? chr('n') : nullptr, symbol("lbrace"), tex::kUnitEx, 0, c.over);
    // An operator atom, as \mathop spaces it.
    EXPECT_EQ(brace.type, kAtomLargeOperator);
    auto v = layOut(brace, e);
    ASSERT_FALSE(error);
    ASSERT_TRUE(findView<view::RotateView>(v));
    EXPECT_NEAR(v->width, std::max(c.width, 1.8f * em), 1e-5f);
    float beyond = band;
    if (c.script) {
      // The script is a limit: bigop spacing 1/3 (2/4 under) to the brace, 5 beyond it.
      auto n = layOut(*chr('n'), c.over ? *e.supStyle() : *e.subStyle());
      const float gap = c.over ? std::max(font.getBigOpSpacing1(0, nullptr), font.getBigOpSpacing3(0, nullptr) - n->depth)
                               : std::max(font.getBigOpSpacing2(0, nullptr), font.getBigOpSpacing4(0, nullptr) - n->height);
      beyond += gap + n->height + n->depth + font.getBigOpSpacing5(0, nullptr);
    }
    if (c.over) {
      EXPECT_NEAR(v->height, 0.6f + beyond, 1e-5f);
      EXPECT_NEAR(v->depth, 0.2f, 1e-6f);
    } else {
      EXPECT_NEAR(v->height, 0.6f, 1e-6f);
      EXPECT_NEAR(v->depth, 0.2f + beyond, 1e-5f);
    }
  }
}

TEST_F(Stack, ArrowsOverAndUnder) {
  auto e = env(core::kStyleText);
  // The arrow row is as high as the arrow head and never below the baseline;
  // over the base it sits right on it, under the base 1.3pt below.
  const float head = layOut(*symbol("rightarrow"), e)->height;
  const float gap = 0.13f * e.font->getEm(core::kStyleText, ctx.context);
  struct Case {
    bool doubleHeaded;
    bool over;
  };
  for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
    auto base = box(1.5f, 0.6f, 0.2f);
    auto arrow = c.doubleHeaded ? UnderOverArrowElement(base, c.over) : UnderOverArrowElement(base, false, c.over);
    auto v = layOut(arrow, e);
    ASSERT_FALSE(error);
    EXPECT_NEAR(v->width, 1.5f, 1e-5f);  // exactly the base's width
    if (c.over) {
      EXPECT_NEAR(v->height, 0.6f + head, 1e-5f);
      EXPECT_NEAR(v->depth, 0.2f, 1e-6f);
    } else {
      EXPECT_NEAR(v->height, 0.6f, 1e-6f);
      EXPECT_NEAR(v->depth, 0.2f + gap + head, 1e-5f);
    }
  }
  // A narrow base: the arrow keeps its natural width, the base centred.
  UnderOverArrowElement narrow(box(0.1f, 0.6f, 0.2f), false, true);
  auto v = layOut(narrow, e);
  EXPECT_NEAR(v->width, layOut(*symbol("rightarrow"), e)->width, 1e-5f);
}

TEST_F(Stack, XArrowLabelsAreLimitsOfTheArrow) {
  auto e = env(core::kStyleText);
  const auto style = static_cast<int8_t>(e.style);
  // The arrow is as wide as the wider label with 14mu of its own (script)
  // style, never shorter than 1em; the labels stand over and under it at the
  // big-operator spacings; the baseline is the arrow's.
  const float muSup = tex::convertUnit(tex::kUnitMu, *e.supStyle());
  const float muSub = tex::convertUnit(tex::kUnitMu, *e.subStyle());
  const float em = tex::convertUnit(tex::kUnitEm, e);
  const float head = layOut(*symbol("rightarrow"), e)->height;
  const auto& f = *e.font;
  const float k1 = f.getBigOpSpacing1(style, ctx.context), k2 = f.getBigOpSpacing2(style, ctx.context);
  const float k3 = f.getBigOpSpacing3(style, ctx.context), k4 = f.getBigOpSpacing4(style, ctx.context);
  const float k5 = f.getBigOpSpacing5(style, ctx.context);
  struct Case {
    float over;  // negative: no label
    float under;
  };
  for (const Case c : {Case{0.5f, -1}, Case{0.05f, -1}, Case{0.5f, 3.0f}, Case{-1, -1}}) {
    XArrowElement arrow(c.over < 0 ? nullptr : box(c.over, 0.3f, 0.1f), c.under < 0 ? nullptr : box(c.under, 0.3f, 0.1f),
                        false);
    auto v = layOut(arrow, e);
    ASSERT_FALSE(error);
    const float width =
        std::max({std::max(c.over, 0.0f) + 14 * muSup, std::max(c.under, 0.0f) + 14 * muSub, em});
    EXPECT_NEAR(v->width, width, 1e-5f);
    const float above = c.over < 0 ? 0 : k5 + 0.4f + std::max(k3 - 0.1f, k1);
    const float below = c.under < 0 ? 0 : std::max(k4 - 0.3f, k2) + 0.4f + k5;
    EXPECT_NEAR(v->height, head + above, 1e-5f);
    EXPECT_NEAR(v->depth, below, 1e-5f);
  }
}

}  // namespace
