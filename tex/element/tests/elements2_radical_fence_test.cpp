// Radicals, fences and fixed-size delimiters.

#include <cmath>

#include "elements2_support.h"
#include "tex/core/units/Units.h"
#include "tex/element/FenceElements.h"
#include "tex/element/Formula.h"
#include "tex/element/RadicalElement.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"

using namespace element;
using namespace elementtest;

namespace {

using Radical = Layout;
using Fence = Layout;

TEST_F(Radical, SignClearanceAndIndex) {
  struct Case {
    uint8_t style;
    std::shared_ptr<Element> radicand;
    std::shared_ptr<Element> index;
  };
  const Case cases[] = {
      {core::kStyleText, chr('x'), nullptr},
      {core::kStyleDisplay, chr('x'), nullptr},
      {core::kStyleText, chr('x'), chr('3')},
      {core::kStyleText, std::make_shared<PlaceholderElement>(1.0f, 2.0f, 1.0f, 0), nullptr},
      {core::kStyleText, nullptr, std::make_shared<PlaceholderElement>(2.0f, 0.5f, 0, 0)},
  };
  for (const auto& c : cases) {
    NthRoot root(c.radicand, c.index);
    auto e = env(c.style);
    auto v = layOut(root, e);
    ASSERT_FALSE(error);
    ASSERT_TRUE(v);
    const float mu = tex::convertUnit(tex::kUnitMu, e);
    const auto* rule = findView<view::RuleView>(v);
    ASSERT_TRUE(rule);
    // Without an index the result is the sign and its bar; with one, as
    // LaTeX's \root: an optional strut, 5 mu, the index, back 10 mu, the root.
    const view::View* rootBox = v.get();
    if (c.index) {
      const auto& parts = v->children;
      ASSERT_GE(parts.size(), 4u);
      const size_t first = parts.size() == 5 ? 1 : 0;
      const auto& index = *parts[first + 1];
      EXPECT_NEAR(parts[first]->width, 5 * mu, 1e-6f);
      EXPECT_NEAR(parts[first + 2]->width, -10 * mu, 1e-6f);
      if (index.width < 5 * mu) {
        // The sign never starts left of the element.
        ASSERT_EQ(parts.size(), 5u);
        EXPECT_NEAR(parts[0]->width, 5 * mu - index.width, 1e-6f);
      } else {
        EXPECT_EQ(parts.size(), 4u);
      }
      rootBox = parts.back().get();
      // The index is raised by 0.6 of the root's height above its depth.
      EXPECT_NEAR(index.shift, -0.6f * (rootBox->height - rootBox->depth), 1e-5f);
    }
    const auto& sign = *rootBox->children.front();
    const auto& bar = *rootBox->children.back();
    // The rule over the radicand is as thick as the sign's top.
    EXPECT_NEAR(rule->height, sign.height, 1e-6f);
    const float drt = e.font->getDefaultRuleThickness(static_cast<int8_t>(c.style), nullptr);
    // Clearance between the rule and the radicand (the bar's kern) is at least drt + phi/4.
    float phi = drt;
    if (c.style <= 1) {
      fontManager::Char s;
      e.font->getChar(s, "sqrt", 0, error);
      phi = e.font->getXHeight(0, s.fontId, nullptr);
    }
    EXPECT_GE(bar.children[2]->height, drt + std::abs(phi) / 4 - 1e-5f);
    // The sign covers the radicand and its clearance.
    const auto& body = *bar.children[3];
    EXPECT_GE(sign.height + sign.depth, body.height + body.depth + drt + std::abs(phi) / 4 + drt - 1e-4f);
    if (!c.radicand) {
      EXPECT_NEAR(body.width, 0, 1e-6f);  // nothing after the radicand
    }
  }
}

TEST_F(Fence, DelimitersCoverTheContentAroundTheAxis) {
  struct Case {
    float height;
    float depth;
  };
  auto e = env(core::kStyleText);
  const float axis = e.font->getAxisHeight(2, nullptr);
  const float bp = tex::convertUnit(tex::kUnitBigPoint, e);
  for (const Case c : {Case{0.7f, 0.2f}, Case{2.0f, 0.1f}, Case{0.1f, 3.0f}}) {
    auto content = std::make_shared<PlaceholderElement>(1.0f, c.height, c.depth, 0);
    FencedElement fence(content, symbol("lbrack"), symbol("rbrack"));
    auto v = layOut(fence, e);
    ASSERT_FALSE(error);
    ASSERT_EQ(v->children.size(), 5u);  // left, glue, content, glue, right
    const float extent = std::max(c.height - axis, c.depth + axis);
    for (const auto& d : {v->children.front(), v->children.back()}) {
      const float size = d->height + d->depth;
      EXPECT_GE(size, 0.901f * 2 * extent - 1e-4f);
      EXPECT_GE(size, 2 * extent - 5 * bp - 1e-4f);
      EXPECT_NEAR(-d->shift + (d->height - d->depth) / 2, axis, 1e-5f);
    }
    EXPECT_EQ(fence.leftAtomType(), kAtomInner);
  }
}

TEST_F(Fence, DotsSpacesAndMiddles) {
  auto e = env(core::kStyleText);
  // \left. x \right|: no left delimiter but its null space; the opening glue stays.
  FencedElement half(chr('x'), symbol("normaldot"), symbol("vert"));
  EXPECT_FALSE(half.left);
  EXPECT_TRUE(half.nullLeft);
  auto v = layOut(half, e);
  ASSERT_FALSE(error);
  ASSERT_EQ(v->children.size(), 5u);
  EXPECT_NEAR(v->children[0]->width, 0.12f * tex::convertUnit(tex::kUnitEm, e), 1e-6f);

  // Around a space: no glue.
  FencedElement spaced(std::make_shared<SpaceElement>(int8_t{1}), symbol("lbrack"), symbol("rbrack"));
  v = layOut(spaced, e);
  ASSERT_FALSE(error);
  EXPECT_EQ(v->children.size(), 3u);

  // Middles get the size measured without them; anything but a symbol draws nothing.
  auto middle = std::make_shared<MiddleElement>(symbol("vert"));
  auto other = std::make_shared<MiddleElement>(chr('x'));
  auto content = RowElement::create();
  content->add(std::make_shared<PlaceholderElement>(0.5f, 1.5f, 0.5f, 0));
  content->add(middle);
  content->add(other);
  FencedElement fence(content, symbol("lbrack"), {middle, other}, symbol("rbrack"));
  v = layOut(fence, e);
  ASSERT_FALSE(error);
  EXPECT_FALSE(content->breakable);
  const auto& l = *v->children.front();
  EXPECT_NEAR(middle->view->height + middle->view->depth, l.height + l.depth, 0.05f);
  EXPECT_GT(middle->view->height + middle->view->depth, 1.5f);
  EXPECT_EQ(other->view->width, 0.0f);
  // The formula under construction collects them.
  core::Formula collecting;
  bool addError = false;
  std::string addMessage;
  collecting.add(middle, addError, addMessage);
  collecting.add(content, addError, addMessage);
  EXPECT_EQ(collecting.middles, std::vector<std::shared_ptr<Element>>{middle});
}

TEST_F(Fence, BigDelimitersGrowAndSitOnTheAxis) {
  auto e = env(core::kStyleText);
  const float axis = e.font->getAxisHeight(2, nullptr);
  float previous = 0;
  for (int size = 1; size <= 4; ++size) {
    BigDelimiterElement big(symbol("lbrack"), size);
    auto v = layOut(big, e);
    ASSERT_FALSE(error);
    const auto& d = *v->children.front();
    EXPECT_NEAR(-d.shift + (d.height - d.depth) / 2, axis, 1e-5f);
    EXPECT_GT(d.height + d.depth, previous);
    previous = d.height + d.depth;
  }
  BigDelimiterElement none(nullptr, 1);
  EXPECT_FALSE(layOut(none));
  EXPECT_TRUE(error);
}

}  // namespace
