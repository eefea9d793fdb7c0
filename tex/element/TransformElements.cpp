/*
 * Lays a child element out and wraps the result in a view that scales, rotates or mirrors it. Each
 * createView gets its child through childView and gives up with null when that fails. Lengths
 * given as text are parsed in the constructors but converted at layout, because the conversion
 * needs the environment and resizing also needs the child's measured size.
 */
#include "tex/element/TransformElements.h"

#include <algorithm>

#include "tex/core/env/Environment.h"
#include "tex/core/tokenizer/KeyValueOptions.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/element/Dimension.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

// Returns null exactly when `err` is set on return, so callers test the pointer alone. A base that
// yields no view without reporting an error is turned into an error here.
std::shared_ptr<view::View> childView(const std::shared_ptr<Element>& base, const LayoutContext& ctx,
                                      core::Environment& env, bool& err, std::string& msg) {
  auto v = base ? base->createView(ctx, env, err, msg) : nullptr;
  if (err) return nullptr;
  if (!v) err = true;
  return v;
}

// Sizes at or below this are treated as empty: no factor can be taken from them.
constexpr float kTiny = 1e-7f;

}  // namespace

// The parameter has been moved from by the time the body runs, so the type is read from the
// member, which orPlaceholder has filled even for a null argument.
TransformElement::TransformElement(std::shared_ptr<Element> b) : base(orPlaceholder(std::move(b))) {
  type = base->type;
  limits = kNoLimits;
}

// --- ScaleElement ---

ScaleElement::ScaleElement(std::shared_ptr<Element> b, float sx, float sy)
    : TransformElement(std::move(b)), scaleX(sx), scaleY(sy) {}

uint8_t ScaleElement::leftAtomType() const { return base ? base->leftAtomType() : type; }
uint8_t ScaleElement::rightAtomType() const { return base ? base->rightAtomType() : type; }

std::shared_ptr<view::View> ScaleElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  auto child = childView(base, ctx, env, err, msg);
  if (!child) return nullptr;
  return std::make_shared<view::ScaleView>(child, scaleX, scaleY);
}

std::shared_ptr<Element> ScaleElement::clone() const { return std::make_shared<ScaleElement>(*this); }

// --- MonoScaleElement ---

MonoScaleElement::MonoScaleElement(std::shared_ptr<Element> b, float f) : ScaleElement(std::move(b), f, f), factor(f) {}

// The factor is absolute, not relative to an enclosing one. The child sees it in a copy of the
// environment, so the caller's stays unchanged, and the view applies only the ratio to the factor
// already in force. With 1 outside, a factor of 2 scales by 2; a factor of 3 directly inside it
// scales by 3 / 2 = 1.5, which makes 3 in total.
std::shared_ptr<view::View> MonoScaleElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                         std::string& msg) {
  auto copy = env.copy();
  if (!copy) {
    err = true;
    return nullptr;
  }
  const float previous = copy->scaleFactor;
  copy->scaleFactor = factor;
  auto child = childView(base, ctx, *copy, err, msg);
  copy->scaleFactor = previous;
  if (!child) return nullptr;
  // A previous factor of 0 would divide by zero, so the child then keeps its size.
  const float s = previous != 0 ? factor / previous : 1.f;
  return std::make_shared<view::ScaleView>(child, s, s);
}

std::shared_ptr<Element> MonoScaleElement::clone() const { return std::make_shared<MonoScaleElement>(*this); }

// --- ResizeElement ---

ResizeElement::ResizeElement(std::shared_ptr<Element> b, const std::string& w, const std::string& h, bool keep)
    : TransformElement(std::move(b)), keepAspect(keep) {
  // For `!` nothing is parsed and the unit keeps its initial value. Layout looks at the unit, not
  // the number, to decide whether a side was requested.
  if (w != "!") {
    const auto d = tex::parseDimensionNarrow(w);
    widthUnit = d.unit;
    width = d.value;
  }
  if (h != "!") {
    const auto d = tex::parseDimensionNarrow(h);
    heightUnit = d.unit;
    height = d.value;
  }
}

uint8_t ResizeElement::leftAtomType() const { return base ? base->leftAtomType() : type; }
uint8_t ResizeElement::rightAtomType() const { return base ? base->rightAtomType() : type; }

std::shared_ptr<view::View> ResizeElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  auto child = childView(base, ctx, env, err, msg);
  if (!child) return nullptr;
  const bool hasWidth = widthUnit != kNotGiven;
  const bool hasHeight = heightUnit != kNotGiven;
  if (!hasWidth && !hasHeight) return child;
  // The requested height is the whole vertical extent, so a child below the
  // baseline still gets a positive factor; an empty extent keeps its size.
  const float extent = child->height + child->depth;
  // A child with height 6 and depth 2 has an extent of 8, so a requested 16 gives a factor of 2.
  const float sy = hasHeight && extent > kTiny
                       ? tex::convertUnit(static_cast<int8_t>(heightUnit), env) * height / extent
                       : 1.f;
  const float sx = hasWidth && child->width > kTiny
                       ? tex::convertUnit(static_cast<int8_t>(widthUnit), env) * width / child->width
                       : 1.f;
  // A side that was not requested takes the other's factor, which keeps the proportions: a child
  // 10 wide and 5 tall with only a width of 20 requested gets 2 for both and becomes 20 by 10.
  float fx = sx, fy = sy;
  if (!hasWidth) fx = sy;
  if (!hasHeight) fy = sx;
  // The smaller factor keeps the child within both requested sizes: 2 and 3 give 2 for both.
  if (hasWidth && hasHeight && keepAspect) fx = fy = std::min(sx, sy);
  return std::make_shared<view::ScaleView>(child, fx, fy);
}

std::shared_ptr<Element> ResizeElement::clone() const { return std::make_shared<ResizeElement>(*this); }

// --- RotateElement ---

RotateElement::RotateElement(std::shared_ptr<Element> b, float a, const std::wstring& options)
    : TransformElement(std::move(b)), angle(a) {
  std::string narrow;
  // Characters from 128 up become `?`, since cutting them to a byte could produce option syntax:
  // U+013D would turn into `=`.
  for (wchar_t c : options) narrow += c < 128 ? static_cast<char>(c) : '?';
  const auto keys = tex::parseKeyValueOptions(narrow);
  // An `origin` key takes precedence: the early return leaves any `x` and `y` keys unread.
  if (auto it = keys.find("origin"); it != keys.end()) {
    originCode = view::rotateOriginCode(it->second);
    return;
  }
  if (auto it = keys.find("x"); it != keys.end()) {
    const auto d = tex::parseDimensionNarrow(it->second);
    xUnit = d.unit;
    x = d.value;
  }
  if (auto it = keys.find("y"); it != keys.end()) {
    const auto d = tex::parseDimensionNarrow(it->second);
    yUnit = d.unit;
    y = d.value;
  }
}

std::shared_ptr<view::View> RotateElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  auto child = childView(base, ctx, env, err, msg);
  if (!child) return nullptr;
  double ox = 0, oy = 0;
  // Code -1 selects the offsets from `x` and `y`, converted with the environment's units. Any
  // other code is resolved against the child's box, so the child has to be laid out first.
  if (originCode == -1) {
    ox = tex::convertUnit(static_cast<int8_t>(xUnit), env) * x;
    oy = tex::convertUnit(static_cast<int8_t>(yUnit), env) * y;
  } else {
    std::tie(ox, oy) = view::rotationOrigin(*child, originCode);
  }
  return std::make_shared<view::RotateView>(child, angle, static_cast<float>(ox), static_cast<float>(oy));
}

std::shared_ptr<Element> RotateElement::clone() const { return std::make_shared<RotateElement>(*this); }

// --- ReflectElement ---

std::shared_ptr<view::View> ReflectElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                       std::string& msg) {
  auto child = childView(base, ctx, env, err, msg);
  if (!child) return nullptr;
  // Mirroring is a scale by -1 horizontally, which swaps left and right, and by 1 vertically.
  return std::make_shared<view::ScaleView>(child, -1.f, 1.f);
}

std::shared_ptr<Element> ReflectElement::clone() const { return std::make_shared<ReflectElement>(*this); }

}  // namespace element
