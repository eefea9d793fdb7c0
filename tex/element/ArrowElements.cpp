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

// The arrow as TeX boxes its arrow row: exactly as wide as asked (never
// less than the plain arrow), the head's height, and never below the
// baseline (the shaft is a smashed minus, the head ends above it).
std::shared_ptr<view::View> arrowRow(const LayoutContext& ctx, core::Environment& env, bool left, bool doubleHeaded,
                                     float width, bool& err, std::string& msg) {
  auto make = [&](float w) {
    return checked(doubleHeaded ? tex::createExtensibleDoubleArrow(ctx.context, w, env, err, msg)
                                : tex::createExtensibleArrow(ctx.context, left, w, env, err, msg),
                   err);
  };
  auto plain = make(0);
  if (!plain) return nullptr;
  auto arrow = make(width);
  if (!arrow) return nullptr;
  // Centred in that width even where the shaft's pieces come out longer.
  const float rest = std::max(width, plain->width) - arrow->width;
  auto row = view::makeHorizontalView();
  row->add(std::make_shared<view::StrutView>(rest / 2, 0, 0, 0));
  row->add(arrow);
  row->add(std::make_shared<view::StrutView>(rest / 2, 0, 0, 0));
  row->depth = std::max(arrow->depth, 0.0f);
  return row;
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
  // amsmath sets the base apart in a box, which no math alphabet reaches.
  auto b = childView(base, ctx, env.ownList(), err, msg);
  if (!b) return nullptr;
  auto arrow = arrowRow(ctx, env, left, doubleHeaded, b->width, err, msg);
  if (!arrow) return nullptr;
  auto centredBase = std::make_shared<view::HorizontalView>(b, arrow->width, 2);

  // As amsmath: the arrow row right on the base; under the base 1.3pt apart.
  // The barbs reach beyond the row; the picture makes room for their ink.
  auto column = view::makeVerticalView();
  if (over) {
    column->add(arrow);
    column->add(centredBase);
    const float total = column->height + column->depth;
    column->depth = b->depth;
    column->height = total - b->depth;
  } else {
    column->add(centredBase);
    column->add(verticalKern(1.3f * pointOfTextSize(ctx, env)));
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
  if (!env.font) return failLayout(err);
  auto& supEnv = *env.supStyle();
  auto& subEnv = *env.subStyle();
  auto upper = boxedChildView(overLabel, ctx, supEnv, err, msg);
  if (!upper) return nullptr;
  auto lower = boxedChildView(underLabel, ctx, subEnv, err, msg);
  if (!lower) return nullptr;
  // As amsmath: the arrow is as wide as each label with 5mu and 9mu of
  // script space beside it, never shorter than the plain arrow (1em)...
  auto upperMargin = spaceView(14, 0, 0, tex::kUnitMu, ctx, supEnv, err, msg);
  if (!upperMargin) return nullptr;
  auto lowerMargin = spaceView(14, 0, 0, tex::kUnitMu, ctx, subEnv, err, msg);
  if (!lowerMargin) return nullptr;
  auto plain = spaceView(1, 0, 0, tex::kUnitEm, ctx, env, err, msg);
  if (!plain) return nullptr;
  // ... where amsmath measures the labels in boxes of their own, which no
  // math alphabet reaches, though it draws them in the alphabet:
  // \mathbf{\xrightarrow{ff}} is as long as \xrightarrow{ff}.
  float upperWidth = upper->width, lowerWidth = lower->width;
  if (env.symbolFont) {
    auto measuredUpper = boxedChildView(overLabel, ctx, supEnv.ownList(), err, msg);
    if (!measuredUpper)
      return nullptr;
    auto measuredLower = boxedChildView(underLabel, ctx, subEnv.ownList(), err, msg);
    if (!measuredLower)
      return nullptr;
    upperWidth = measuredUpper->width;
    lowerWidth = measuredLower->width;
  }
  const float width = std::max({upperWidth + upperMargin->width, lowerWidth + lowerMargin->width, plain->width});
  auto arrow = arrowRow(ctx, env, left, false, width, err, msg);
  if (!arrow) return nullptr;

  // ... and the labels are its limits, each with 3mu on the side the arrow
  // points away from, at the big-operator spacings. An empty label is none.
  auto limit = [&](std::shared_ptr<view::View> label, core::Environment& labelEnv) -> std::shared_ptr<view::View> {
    if (label->width == 0 && label->height == 0 && label->depth == 0) return nullptr;
    auto kern = spaceView(3, 0, 0, tex::kUnitMu, ctx, labelEnv, err, msg);
    if (!kern) return nullptr;
    auto row = view::makeHorizontalView();
    if (left) row->add(kern);
    row->add(label);
    if (!left) row->add(kern);
    return row;
  };
  auto x = limit(upper, supEnv);
  if (err) return nullptr;
  auto z = limit(lower, subEnv);
  if (err) return nullptr;
  const float w = std::max({arrow->width, x ? x->width : 0.0f, z ? z->width : 0.0f});

  const auto& font = *env.font;
  const auto style = static_cast<int8_t>(env.style);
  const float k5 = font.getBigOpSpacing5(style, ctx.context);
  auto column = view::makeVerticalView();
  float above = arrow->height;
  if (x) {
    const float gap =
        std::max(font.getBigOpSpacing3(style, ctx.context) - x->depth, font.getBigOpSpacing1(style, ctx.context));
    column->add(verticalKern(k5));
    column->add(centred(x, w));
    column->add(verticalKern(gap));
    above += k5 + x->height + x->depth + gap;
  }
  column->add(centred(arrow, w));
  if (z) {
    column->add(verticalKern(
        std::max(font.getBigOpSpacing4(style, ctx.context) - z->height, font.getBigOpSpacing2(style, ctx.context))));
    column->add(centred(z, w));
    column->add(verticalKern(k5));
  }
  // The baseline is the arrow row's.
  const float total = column->height + column->depth;
  column->height = above;
  column->depth = total - above;
  return column;
}

std::shared_ptr<Element> XArrowElement::clone() const { return std::make_shared<XArrowElement>(*this); }

}  // namespace element
