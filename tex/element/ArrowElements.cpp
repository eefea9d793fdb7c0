#include "tex/element/ArrowElements.h"

#include <algorithm>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/Arrows.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

std::shared_ptr<view::View> checked(std::shared_ptr<view::View> v, bool& err) {
  if (err) return nullptr;
  if (!v) return failLayout(err);
  return v;
}

}  // namespace

// --- UnderOverArrowElement ---

UnderOverArrowElement::UnderOverArrowElement(std::shared_ptr<Element> b, bool l, bool o)
    : base(orPlaceholder(std::move(b))), over(o), left(l) {
  limits = kNoLimits;
}

UnderOverArrowElement::UnderOverArrowElement(std::shared_ptr<Element> b, bool o)
    : base(orPlaceholder(std::move(b))), over(o), doubleHeaded(true) {
  limits = kNoLimits;
}

std::shared_ptr<view::View> UnderOverArrowElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                              bool& err, std::string& msg) {
  auto b = childView(base, ctx, env, err, msg);
  if (!b) return nullptr;
  const float kern = tex::convertUnit(tex::kUnitMu, env);
  auto arrow = checked(doubleHeaded ? tex::createExtensibleDoubleArrow(ctx.context, b->width, env, err, msg)
                                    : tex::createExtensibleArrow(ctx.context, left, b->width, env, err, msg),
                       err);
  if (!arrow) return nullptr;
  if (!env.font) return failLayout(err);
  // A head's box is smaller than its barbs, which reach from a little below
  // the baseline to as far above twice the axis: grown to them, and 1 mu away
  // from the base, the arrow runs neither into the base nor out of the picture.
  const auto style = static_cast<int8_t>(env.style);
  const auto& font = *env.font;
  const float overshoot = font.getDefaultRuleThickness(style, ctx.context);
  arrow->height = std::max(arrow->height, 2 * font.getAxisHeight(style, ctx.context) + overshoot);
  arrow->depth = std::max(arrow->depth, overshoot);
  auto centredBase = std::make_shared<view::HorizontalView>(b, arrow->width, 2);

  auto column = view::makeVerticalView();
  if (over) {
    column->add(arrow);
    column->add(verticalKern(kern));
    column->add(centredBase);
    const float total = column->height + column->depth;
    column->depth = b->depth;
    column->height = total - b->depth;
  } else {
    column->add(centredBase);
    column->add(verticalKern(kern));
    column->add(arrow);
    const float total = column->height + column->depth;
    column->height = b->height;
    column->depth = total - b->height;
  }
  return column;
}

std::shared_ptr<Element> UnderOverArrowElement::clone() const { return std::make_shared<UnderOverArrowElement>(*this); }

// --- XArrowElement ---

XArrowElement::XArrowElement(std::shared_ptr<Element> o, std::shared_ptr<Element> u, bool l)
    : overLabel(orPlaceholder(std::move(o))), underLabel(orPlaceholder(std::move(u))), left(l) {
  limits = kNoLimits;
}

std::shared_ptr<view::View> XArrowElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  auto& supEnv = *env.supStyle();
  auto& subEnv = *env.subStyle();
  auto upper = childView(overLabel, ctx, supEnv, err, msg);
  if (!upper) return nullptr;
  auto lower = childView(underLabel, ctx, subEnv, err, msg);
  if (!lower) return nullptr;
  // As TeX's extensible arrows: each label with 5mu and 9mu of script space
  // beside it, never shorter than the plain arrow (1em).
  auto upperMargin = spaceView(14, 0, 0, tex::kUnitMu, ctx, supEnv, err, msg);
  if (!upperMargin) return nullptr;
  auto lowerMargin = spaceView(14, 0, 0, tex::kUnitMu, ctx, subEnv, err, msg);
  if (!lowerMargin) return nullptr;
  auto separation = spaceView(0, 2, 0, tex::kUnitMu, ctx, env, err, msg);
  if (!separation) return nullptr;
  auto plain = spaceView(1, 0, 0, tex::kUnitEm, ctx, env, err, msg);
  if (!plain) return nullptr;

  const float width = std::max({upper->width + upperMargin->width, lower->width + lowerMargin->width, plain->width});
  auto arrow = checked(tex::createExtensibleArrow(ctx.context, left, width, env, err, msg), err);
  if (!arrow) return nullptr;

  auto column = view::makeVerticalView();
  column->add(std::make_shared<view::HorizontalView>(upper, width, 2));
  column->add(separation);
  column->add(arrow);
  column->add(separation);
  auto lowerRow = std::make_shared<view::HorizontalView>(lower, width, 2);
  column->add(lowerRow);
  // The baseline is the arrow's own, so its shaft lies on the axis like
  // \rightarrow's (the arrow's box may end above its baseline).
  const float total = column->height + column->depth;
  column->depth = arrow->depth + separation->height + separation->depth + lowerRow->height + lowerRow->depth;
  column->height = total - column->depth;
  return column;
}

std::shared_ptr<Element> XArrowElement::clone() const { return std::make_shared<XArrowElement>(*this); }

}  // namespace element
