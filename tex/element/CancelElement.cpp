#include "tex/element/CancelElement.h"

#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/SpaceElements.h"

namespace element {

CancelElement::CancelElement(std::shared_ptr<Element> b, int k) : base(orPlaceholder(std::move(b))), kind(k) {
  limits = kNoLimits;
}

std::shared_ptr<Element> CancelElement::clone() const { return std::make_shared<CancelElement>(*this); }

std::shared_ptr<view::View> CancelElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  auto child = base ? base->createView(ctx, env, err, msg) : nullptr;
  if (err) return nullptr;
  if (!child) {
    err = true;
    return nullptr;
  }
  if (kind < kCancel || kind > kCrossCancel) return child;
  if (!env.font) {
    err = true;
    return nullptr;
  }
  // The base is boxed as TeX boxes it: a lone letter keeps its italic correction.
  if (base) foldItalicCorrection(*child, *base);
  const float w = child->width;
  const float bottom = child->height + child->depth;
  // Line coordinates run from the box's top-left corner, y downwards.
  std::vector<float> points;
  if (kind != kBackCancel) points.insert(points.end(), {0, bottom, w, 0});  // "/"
  if (kind != kCancel) points.insert(points.end(), {0, 0, w, bottom});      // "\"
  const float thickness = env.font->getDefaultRuleThickness(static_cast<int8_t>(env.style), ctx.context);
  auto lines = std::make_shared<view::LineView>(std::move(points), thickness, err, msg);
  if (err) return nullptr;
  lines->width = w;
  lines->height = child->height;
  lines->depth = child->depth;

  auto row = std::make_shared<view::HorizontalView>(child, std::numeric_limits<float>::infinity(),
                                                    static_cast<int8_t>(255));
  row->add(std::make_shared<view::StrutView>(-w, 0.f, 0.f, 0.f));
  row->add(lines);
  return row;
}

}  // namespace element
