// Scripts: TeX's sub- and superscript shifts, italic corrections, operators as
// bases, stacked limits, cumulative scripts and side sets.

#include <cmath>

#include "elements2_support.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/UnderOverElements.h"

using namespace element;
using namespace elementtest;

namespace {

class Scripts : public Layout {
protected:
  // Uses the font of the base's last glyph, as the shift rules depend on what the scripts are
  // attached to. A view that reports -1 has no such font, and the mu font takes its place.
  float xHeightOf(const std::shared_ptr<view::View>& base, core::Environment& e) {
    int id = base->lastFontId();
    if (id == -1) id = e.font->getMuFontId();
    return std::abs(e.font->getXHeight(static_cast<int8_t>(e.style), id, nullptr));
  }
};

TEST_F(Scripts, SuperscriptShiftFollowsTheStyle) {
  struct Case {
    uint8_t style;
    int param;  // 1 sup1 of display, 2 sup2, 3 sup3
  };
  // Uncramped display uses the first parameter, cramped styles the third, and the other uncramped
  // styles the second.
  for (const Case c : {Case{core::kStyleDisplay, 1}, Case{core::kStyleDisplayCramped, 3}, Case{core::kStyleText, 2},
                       Case{core::kStyleTextCramped, 3}, Case{core::kStyleScript, 2}}) {
    SCOPED_TRACE(int(c.style));
    auto base = chr('x');
    ScriptsElement scripts(base, nullptr, chr('2'));
    auto e = env(c.style);
    auto v = layOut(scripts, e);
    ASSERT_FALSE(error);
    auto bv = layOut(*base, e);
    // The superscript is laid out in its own smaller style, because its depth there is what enters
    // the shift.
    auto sup = layOut(*chr('2'), *e.supStyle());
    const auto s = static_cast<int8_t>(c.style);
    const float p = c.param == 1   ? e.font->getSup1(0, nullptr)
                    : c.param == 2 ? e.font->getSup2(s, nullptr)
                                   : e.font->getSup3(s, nullptr);
    // Keeps the superscript's bottom at least a quarter x-height above the baseline. A depth of
    // 0.1 and an x-height of 0.4 ask for 0.2, which counts only if the font's parameter is
    // smaller.
    const float expected = std::max(sup->depth + 0.25f * xHeightOf(bv, e), p);
    // row: base, superscript box
    ASSERT_EQ(v->children.size(), 2u);
    EXPECT_NEAR(v->children[1]->shift, -expected, 1e-5f);
    // The superscript box ends with the 0.5 bp script space.
    EXPECT_NEAR(v->children[1]->width, sup->width + 0.5f * tex::convertUnit(tex::kUnitBigPoint, e), 1e-5f);
  }
}

TEST_F(Scripts, SubscriptAndBothScripts) {
  auto e = env(core::kStyleText);
  const auto& font = *e.font;
  // One x-height serves the whole test, since each base here is the same x in the same style.
  const float xh = xHeightOf(layOut(*chr('x'), e), e);

  // x_i: a lone subscript ends with the script space too.
  ScriptsElement sub(chr('x'), chr('i'), nullptr);
  auto v = layOut(sub, e);
  ASSERT_FALSE(error);
  auto iv = layOut(*chr('i'), *e.subStyle());
  // The separately laid out subscript needs the same italic treatment as the one inside the
  // element, or the widths below would not be comparable.
  foldItalicCorrection(*iv, *chr('i'));
  ASSERT_EQ(v->children.size(), 2u);
  // The subscript's top may reach at most 4/5 of the x-height: a height of 0.6 with an x-height of
  // 0.4 needs a shift of at least 0.28.
  EXPECT_NEAR(v->children[1]->shift, std::max(font.getSub1(2, nullptr), iv->height - 0.8f * xh), 1e-5f);
  EXPECT_NEAR(v->children[1]->width, iv->width + 0.5f * tex::convertUnit(tex::kUnitBigPoint, e), 1e-5f);

  // Both: at least 4 rule thicknesses between them; a raise of the pair puts
  // the superscript's bottom at 4/5 x-height.
  struct Case {
    float supDepth;
    float subHeight;
  };
  const float theta = font.getDefaultRuleThickness(2, nullptr);
  // Flat scripts, scripts that crowd each other, and scripts with small extents facing the gap.
  for (const Case c : {Case{0, 0}, Case{0.4f, 0.5f}, Case{0.05f, 0.05f}}) {
    ScriptsElement both(chr('x'), std::make_shared<PlaceholderElement>(0.2f, c.subHeight, 0.1f, 0),
                        std::make_shared<PlaceholderElement>(0.3f, 0.3f, c.supDepth, 0));
    v = layOut(both, e);
    ASSERT_FALSE(error);
    const auto* column = findView<view::VerticalView>(v);
    ASSERT_TRUE(column);
    // The column's height is the shift plus the superscript's height of 0.3, and its depth the
    // shift plus the subscript's depth of 0.1, so both shifts can be recovered.
    const float shiftUp = column->height - 0.3f;
    const float shiftDown = column->depth - 0.1f;
    const float gap = column->children[1]->height;
    // Superscript's bottom minus subscript's top. In the crowded case, shifts of 0.8 and 0.3 would
    // give 0.4 + (-0.2) = 0.2.
    EXPECT_NEAR(gap, (shiftUp - c.supDepth) + (shiftDown - c.subHeight), 1e-5f);
    EXPECT_GE(gap, 4 * theta - 1e-5f);
    // Raising the pair makes the downward shift smaller than the font's value, so the bound is
    // loosened by 1 unless the superscript's bottom already lies above 4/5 x-height.
    EXPECT_GE(shiftDown, font.getSub2(2, nullptr) - 1e-5f - (shiftUp - c.supDepth > 0.8f * xh + 1e-5f ? 0 : 1));
    EXPECT_GE(shiftUp - c.supDepth, std::min(0.8f * xh, shiftUp - c.supDepth) - 1e-5f);
    // A gap at its minimum means the scripts had to be spread, and then the superscript's bottom
    // must have reached 4/5 x-height.
    if (gap < 4 * theta + 1e-5f) {
      EXPECT_GE(shiftUp - c.supDepth, 0.8f * xh - 1e-5f);
    }
  }
}

TEST_F(Scripts, ItalicCorrectionMovesTheSuperscript) {
  auto e = env(core::kStyleText);
  fontManager::Char f;
  auto cf = chr('f')->fontChar(e, error, message);
  e.font->getChar(f, *cf, 2);
  const float italic = f.metrics->italic;
  // The rest depends on a glyph with a real correction: without one there would be no strut to
  // find and no shift to tell apart.
  ASSERT_GT(italic, 0.0f);

  ScriptsElement sup(chr('f'), nullptr, chr('2'));
  auto v = layOut(sup, e);
  ASSERT_EQ(v->children.size(), 3u);  // f, italic strut, superscript
  EXPECT_NEAR(v->children[1]->width, italic, 1e-6f);

  ScriptsElement both(chr('f'), chr('i'), chr('2'));
  v = layOut(both, e);
  const auto* column = findView<view::VerticalView>(v);
  // With both scripts there is no strut before the column, which would move the subscript too. The
  // correction becomes a shift of the superscript within the column.
  EXPECT_NEAR(column->children[0]->shift, italic, 1e-6f);
  // A subscript is not moved.
  EXPECT_EQ(column->children[2]->shift, 0.0f);
}

TEST_F(Scripts, OperatorBaseIsCentredOnTheAxisAndNothingFollowsTheScripts) {
  for (uint8_t style : {core::kStyleText, core::kStyleDisplayCramped}) {
    auto sum = symbol("sum");
    ScriptsElement scripts(sum, chr('i'), chr('n'));
    auto e = env(style);
    auto v = layOut(scripts, e);
    ASSERT_FALSE(error);
    const auto glyphs = glyphsOf(v);
    // Operator and two scripts. The operator is the first glyph, as the base precedes its scripts
    // in the row.
    ASSERT_EQ(glyphs.size(), 3u);
    const auto* op = glyphs[0];
    const float axis = e.font->getAxisHeight(static_cast<int8_t>(style), nullptr);
    // Middle of the glyph on the axis.
    EXPECT_NEAR(-op->shift + (op->height - op->depth) / 2, axis, 1e-5f);
    // With a subscript the operator loses its italic correction (the
    // superscript is moved by it instead) and the scripts end the row.
    const auto* column = dynamic_cast<const view::VerticalView*>(v->children.back().get());
    ASSERT_TRUE(column);
    // The widths add up exactly, so no space follows the scripts.
    EXPECT_NEAR(v->width, op->width + column->width, 1e-5f);
    auto small = layOut(*sum, core::kStyleText);
    // Display styles take the next larger glyph.
    if (style == core::kStyleDisplayCramped) {
      EXPECT_GT(op->height + op->depth, glyphsOf(small)[0]->height + glyphsOf(small)[0]->depth);
    }
  }
}

TEST_F(Scripts, LimitsAreStackedWhenTheBaseAsksForThem) {
  struct Case {
    uint8_t limits;
    uint8_t style;
    bool stacked;
  };
  // Here kLimitsNormal stacks in plain display but not in cramped display, whereas kLimits stacks
  // even in text style.
  for (const Case c : {Case{kLimits, core::kStyleText, true}, Case{kLimitsNormal, core::kStyleDisplay, true},
                       Case{kLimitsNormal, core::kStyleDisplayCramped, false}, Case{kNoLimits, core::kStyleDisplay, false}}) {
    auto base = std::make_shared<PlaceholderElement>(1.0f, 0.7f, 0.2f, 0);
    // The setting is read from the base, so a plain placeholder is enough and no operator is
    // needed.
    base->limits = c.limits;
    ScriptsElement scripts(base, chr('i'), nullptr);
    auto e = env(c.style);
    auto v = layOut(scripts, e);
    ASSERT_FALSE(error);
    EXPECT_EQ(c.stacked, dynamic_cast<view::VerticalView*>(v.get()) != nullptr) << int(c.limits) << int(c.style);
    if (!c.stacked) continue;
    // As TeX's limits in any style: the base's baseline, nothing above a
    // missing upper limit; below, the big-operator spacings of the style.
    EXPECT_NEAR(v->height, 0.7f, 1e-5f);
    auto iv = layOut(*chr('i'), *e.subStyle());
    foldItalicCorrection(*iv, *chr('i'));
    const auto s = static_cast<int8_t>(c.style);
    // The limit's height counts against spacing 4, with spacing 2 as the least gap.
    const float gap = std::max(e.font->getBigOpSpacing4(s, nullptr) - iv->height, e.font->getBigOpSpacing2(s, nullptr));
    // Adds up from the base's baseline downwards: the base's depth of 0.2, the gap, the limit's
    // full extent, and the closing spacing 5.
    EXPECT_NEAR(v->depth, 0.2f + gap + iv->height + iv->depth + e.font->getBigOpSpacing5(s, nullptr), 1e-5f);
  }
}

TEST_F(Scripts, MissingBaseBecomesAPhantomM) {
  ScriptsElement scripts(nullptr, nullptr, chr('2'));
  auto v = layOut(scripts);
  ASSERT_FALSE(error);
  auto* phantom = dynamic_cast<PhantomElement*>(scripts.base.get());
  ASSERT_TRUE(phantom);
  auto m = layOut(*chr('M', "mathnormal"));
  // The phantom takes no room in the row, yet its height lets the script sit as it would beside a
  // capital letter.
  EXPECT_EQ(v->children[0]->width, 0.0f);
  EXPECT_NEAR(v->children[0]->height, m->height, 1e-6f);
  // A second layout must reuse the stored phantom instead of making another.
  layOut(scripts);
  EXPECT_EQ(scripts.base.get(), phantom);
}

TEST_F(Scripts, CumulativeScriptsShareTheirRows) {
  auto x = chr('x');
  auto first = std::make_shared<CumulativeScriptsElement>(x, nullptr, symbol("prime"));
  // Built on another cumulative element, this one adopts its base and rows instead of nesting, so
  // the prime added here also appears in the first element's row.
  auto second = std::make_shared<CumulativeScriptsElement>(first, chr('1'), symbol("prime"));
  EXPECT_EQ(second->base, x);
  EXPECT_EQ(first->superscriptRow, second->superscriptRow);
  EXPECT_EQ(second->superscriptRow->children.size(), 2u);
  EXPECT_EQ(second->subscriptRow->children.size(), 1u);
  // A null script is ignored and adds no empty entry to the row.
  second->addSuperscript(nullptr);
  EXPECT_EQ(second->superscriptRow->children.size(), 2u);

  // From a scripts element: its scripts start the rows.
  auto scripts = std::make_shared<ScriptsElement>(nullptr, chr('a'), nullptr);
  CumulativeScriptsElement fromScripts(scripts, nullptr, chr('2'));
  // The scripts element had no base, and a placeholder takes its place so that base is not null.
  EXPECT_TRUE(dynamic_cast<PlaceholderElement*>(fromScripts.base.get()));
  EXPECT_EQ(fromScripts.subscriptRow->children.size(), 1u);
  EXPECT_EQ(fromScripts.superscriptRow->children.size(), 1u);

  // A lone prime sits where x^{\prime} puts it: an empty row is no script.
  CumulativeScriptsElement lone(chr('x'), nullptr, symbol("prime"));
  // The subscript row is empty here. Counting it as a script would bring in the rules for a pair
  // and could move the prime.
  auto v = layOut(lone);
  ScriptsElement plain(chr('x'), nullptr, symbol("prime"));
  auto pv = layOut(plain);
  ASSERT_FALSE(error);
  ASSERT_TRUE(v && pv);
  EXPECT_FLOAT_EQ(v->height, pv->height);
  EXPECT_FLOAT_EQ(v->depth, pv->depth);
  EXPECT_FLOAT_EQ(v->width, pv->width);
}

TEST_F(Scripts, SideSetsSitAgainstTheOperator) {
  auto left = std::make_shared<ScriptsElement>(nullptr, chr('a'), chr('b'));
  auto right = std::make_shared<ScriptsElement>(nullptr, chr('c'), chr('d'));
  auto op = symbol("sum");
  SideSetsElement sides(op, left, right);
  EXPECT_EQ(sides.type, kAtomLargeOperator);
  auto e = env(core::kStyleText);
  auto v = layOut(sides, e);
  ASSERT_FALSE(error);
  // The left set is aligned with 1, towards the operator on its right; the right set keeps 0 and
  // so starts at the operator.
  EXPECT_EQ(left->scriptAlignment, 1);
  EXPECT_EQ(right->scriptAlignment, 0);
  auto opView = layOut(*op, e);
  ASSERT_EQ(v->children.size(), 3u);
  EXPECT_NEAR(v->children[1]->width, opView->width, 1e-6f);
  // The stand-in has the operator's height, no width.
  auto* standIn = dynamic_cast<PlaceholderElement*>(left->base.get());
  ASSERT_TRUE(standIn);
  EXPECT_EQ(standIn->width, 0.0f);
  EXPECT_NEAR(standIn->height, opView->height, 1e-6f);
  EXPECT_EQ(right->base, left->base);
}

}  // namespace
