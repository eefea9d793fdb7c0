#include "tex/element/CancelElement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

// Comparisons at the slope boundaries lean to the steeper slope, as TeX's do.
constexpr float kSlack = 1e-4f;

// The stroke TeX draws: a picture-mode line through the box's centre whose
// slope comes from a short list and whose length is whole line-font glyphs.
// All lengths in points; rise 0 means no stroke at all.
struct Stroke {
  float run = 0;
  float rise = 0;
};

// w the box's width, v its height plus depth.
Stroke strokeFor(float w, float v) {
  // A box under 6pt tall picks its slope as a 6pt one would.
  const float tall = std::max(v, 6.f);
  if (w <= tall + kSlack) {
    // Steep: the stroke spans the height plus 1pt at each end. Its slope comes
    // from the width against that height in fifths: 6, 4, 2, 4/3, 1.
    static constexpr float kSteep[] = {6, 4, 2, 4.f / 3, 1};
    if (v <= 8 + kSlack) {
      // Shorter than one 10pt glyph: one glyph is drawn, never the steepest.
      const int k = std::clamp(static_cast<int>(std::floor(w / 2 + kSlack)), 1, 4);
      return {10 / kSteep[k], 10};
    }
    const float span = v + 2;
    const int k = std::min(static_cast<int>(std::floor(5 * w / span + kSlack)), 4);
    if (k == 0) {
      // The steepest line is set 4% short, and not at all under one glyph.
      const float rise = 0.96f * span;
      if (rise < 10 - kSlack) return {};
      return {rise / 6, rise};
    }
    return {span / kSteep[k], span};
  }
  // Flat: the stroke spans the width plus 1pt at each end, at least one 10pt
  // glyph; the slope steps down with the height against the width (the width
  // taken as at least 8pt) in fifths: 1, 3/4, 1/2, 1/4, 1/6.
  const float q = tall / std::max(w, 8.f) + kSlack;
  const float slope = q >= 0.8f ? 1.f : q >= 0.6f ? 0.75f : q >= 0.4f ? 0.5f : q >= 0.2f ? 0.25f : 1.f / 6;
  const float run = std::max(w + 2, 10.f);
  return {run, slope * run};
}

}  // namespace

CancelElement::CancelElement(std::shared_ptr<Element> b, int k) : base(orPlaceholder(std::move(b))), kind(k) {
  limits = kNoLimits;
}

std::shared_ptr<Element> CancelElement::clone() const { return std::make_shared<CancelElement>(*this); }

std::shared_ptr<view::View> CancelElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  // cancel sets its base apart in a box, which no math alphabet reaches.
  auto child = base ? base->createView(ctx, env.ownList(), err, msg) : nullptr;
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
  const float h = std::max(child->height, 0.f);
  const float d = std::max(child->depth, 0.f);

  // The stroke's lengths are fixed points of the 10pt text size, whatever the style.
  const float pt = env.font->getEm(core::kStyleText, ctx.context) / 10;
  const Stroke stroke = strokeFor(std::max(w, 0.f) / pt, (h + d) / pt);
  const float run = stroke.run * pt;
  const float rise = stroke.rise * pt;
  const float centre = (h - d) / 2;
  // TeX's box reaches the stroke's top but below only to the text axis under
  // the centre (or the base's depth): the lower end may hang out of it.
  const float height = std::max(centre + rise / 2, 0.f);
  const float depth = std::max(d, env.font->getAxisHeight(core::kStyleText, ctx.context) - centre);

  // Line coordinates run from the box's top-left corner, y downwards.
  const float left = w / 2 - run / 2, right = w / 2 + run / 2;
  const float top = height - (centre + rise / 2), bottom = height - (centre - rise / 2);
  std::vector<float> points;
  if (rise > 0) {
    if (kind != kBackCancel) points.insert(points.end(), {left, bottom, right, top});  // "/"
    if (kind != kCancel) points.insert(points.end(), {left, top, right, bottom});      // "\"
  }
  const float thickness = env.font->getDefaultRuleThickness(static_cast<int8_t>(env.style), ctx.context);
  auto lines = std::make_shared<view::LineView>(std::move(points), thickness, err, msg);
  if (err) return nullptr;
  lines->width = w;
  lines->height = height;
  lines->depth = depth;

  auto row = std::make_shared<view::HorizontalView>(child, std::numeric_limits<float>::infinity(),
                                                    static_cast<int8_t>(255));
  row->add(std::make_shared<view::StrutView>(-w, 0.f, 0.f, 0.f));
  row->add(lines);
  // The box is the stroke's, not the base's: a wide base may stand above it.
  row->height = height;
  row->depth = depth;
  return row;
}

}  // namespace element
