/*
 * Draws a line over, under or through a base element. Each createView checks for a font, lays out
 * the base and takes the font's default rule thickness t for the current style as the measure of
 * the line and the space around it. The overline and underline add 5t to the height or depth and
 * leave the other side alone; the strike-through prints its rule over the base within a row. A
 * null view with `err` set reports failure.
 */
#include "tex/element/LineElements.h"

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

// The base's view in `env`, or null with err set.
std::shared_ptr<view::View> baseView(const std::shared_ptr<Element>& base, const LayoutContext& ctx,
                                     core::Environment& env, bool& err, std::string& msg) {
  if (!base) {
    err = true;
    return nullptr;
  }
  auto v = base->createView(ctx, env, err, msg);
  if (err) return nullptr;
  if (!v) err = true;
  return v;
}

// Uses env.font unchecked, so each createView tests it before calling.
float thickness(const LayoutContext& ctx, const core::Environment& env) {
  return env.font->getDefaultRuleThickness(static_cast<int8_t>(env.style), ctx.context);
}

}  // namespace

LinedElement::LinedElement(std::shared_ptr<Element> b) : base(orPlaceholder(std::move(b))) { limits = kNoLimits; }

std::shared_ptr<view::View> OverlinedElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                         std::string& msg) {
  if (!env.font) {
    err = true;
    return nullptr;
  }
  // The base of an overline is set in the cramped style, as TeX does; the other two lines use the
  // style as it is.
  auto b = baseView(base, ctx, *env.crampStyle(), err, msg);
  if (!b) return nullptr;
  // Boxed as TeX boxes it: a lone letter keeps its italic correction as width.
  foldItalicCorrection(*b, *base);
  const float t = thickness(ctx, env);
  auto bar = std::make_shared<view::OverBar>(b, 3 * t, t);
  bar->depth = b->depth;
  // Counts 3t of space, t for the bar and t of free space above it: with t 0.4 a height of 7
  // becomes 9.
  bar->height = b->height + 5 * t;
  return bar;
}

std::shared_ptr<Element> OverlinedElement::clone() const { return std::make_shared<OverlinedElement>(*this); }

std::shared_ptr<view::View> UnderlinedElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                          bool& err, std::string& msg) {
  if (!env.font) {
    err = true;
    return nullptr;
  }
  auto b = baseView(base, ctx, env, err, msg);
  if (!b) return nullptr;
  // As for the overline, and done before the rule is made, because the rule takes its length from
  // the base's width.
  foldItalicCorrection(*b, *base);
  const float t = thickness(ctx, env);
  auto column = std::make_shared<view::VerticalView>();
  column->add(b);
  column->add(std::make_shared<view::StrutView>(0.f, 3 * t, 0.f, 0.f));
  column->add(std::make_shared<view::RuleView>(t, b->width, 0.f, 0u, true));
  // Set after the adds, to keep the baseline at the base's own. Below it come 3t of space, the
  // rule and another t that nothing fills: with t 0.4 a depth of 2 becomes 4.
  column->height = b->height;
  column->depth = b->depth + 5 * t;
  return column;
}

std::shared_ptr<Element> UnderlinedElement::clone() const { return std::make_shared<UnderlinedElement>(*this); }

std::shared_ptr<view::View> StrikeThroughElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                             bool& err, std::string& msg) {
  if (!env.font) {
    err = true;
    return nullptr;
  }
  const float axis = env.font->getAxisHeight(static_cast<int8_t>(env.style), ctx.context);
  const float t = thickness(ctx, env);
  auto b = baseView(base, ctx, env, err, msg);
  if (!b) return nullptr;
  auto row = std::make_shared<view::HorizontalView>();
  row->add(b);
  // Steps back over the base so that the rule starts at its left edge. For a base 10 wide the row
  // advances 10 - 10 + 10, which leaves its width at 10.
  row->add(std::make_shared<view::StrutView>(-b->width, 0.f, 0.f, 0.f));
  // The shift is negative when the axis is higher than t, which raises the rule: an axis of 2.5
  // and t of 0.4 give -2.1.
  row->add(std::make_shared<view::RuleView>(t, b->width, t - axis, 0u, true));
  return row;
}

std::shared_ptr<Element> StrikeThroughElement::clone() const { return std::make_shared<StrikeThroughElement>(*this); }

}  // namespace element
