/*
 * Lays out delimiters centred on the math axis, sized either from the content between them or by a
 * fixed step. A fence first lays out its content to measure it, derives one size for its
 * delimiters, then builds a horizontal box from the left delimiter, the content and the right
 * delimiter, with glue or null space where due. With middle delimiters the content is laid out
 * twice: the fence stores a sized view in each middle after the first pass, and the second pass
 * picks these up. Failures travel up as a null view, which ends the layout.
 */
#include "tex/element/FenceElements.h"

#include <algorithm>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/glue/Glue.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

// The `.` delimiter stands for none.
std::shared_ptr<SymbolElement> unlessDot(std::shared_ptr<SymbolElement> s) {
  return s && s->name == "normaldot" ? nullptr : std::move(s);
}

// A delimiter of at least `size` with its middle on the axis.
std::shared_ptr<view::View> axisDelimiter(const LayoutContext& ctx, const std::string& name, float size, float axis,
                                          core::Environment& env, bool& err, std::string& msg) {
  auto v = tex::createExtensibleDelimiter(ctx.context, name, size, env, err, msg);
  if (err) return nullptr;
  // A null result without an error is turned into a failure, so callers need to test only for
  // null.
  if (!v) return failLayout(err);
  v->shift = axisCentringShift(*v, axis);
  return v;
}

// Returns false with err set when no glue comes back, so that the caller can return null at once.
bool addGlue(view::View& row, const LayoutContext& ctx, int leftType, int rightType, core::Environment& env,
             bool& err, std::string& msg) {
  auto glue = tex::createGlue(ctx.context, leftType, rightType, env, err, msg);
  if (err) return false;
  if (!glue) {
    err = true;
    return false;
  }
  row.add(glue);
  return true;
}

}  // namespace

// --- MiddleElement ---

MiddleElement::MiddleElement(std::shared_ptr<Element> d)
    : delimiter(std::move(d)), view(std::make_shared<view::StrutView>(0, 0, 0, 0)) {
  limits = kNoLimits;
}

// Hands out the stored view whatever the environment. Until a fence stores a sized one this is the
// zero-size strut, which adds nothing to the measured content.
std::shared_ptr<view::View> MiddleElement::createView(const LayoutContext&, core::Environment&, bool&, std::string&) {
  return view;
}

std::shared_ptr<Element> MiddleElement::clone() const { return std::make_shared<MiddleElement>(*this); }

// --- FencedElement ---

FencedElement::FencedElement(std::shared_ptr<Element> b, std::shared_ptr<SymbolElement> l,
                             std::shared_ptr<SymbolElement> r)
    : FencedElement(std::move(b), std::move(l), {}, std::move(r)) {}

// l and r are copied into unlessDot, not moved, because nullLeft and nullRight still compare them
// with the filtered members. Those flags must also stay declared after left and right, since
// members are initialised in declaration order. A dot leaves left null but sets nullLeft; a null l
// leaves the flag unset too.
FencedElement::FencedElement(std::shared_ptr<Element> b, std::shared_ptr<SymbolElement> l,
                             std::vector<std::shared_ptr<MiddleElement>> m, std::shared_ptr<SymbolElement> r)
    : base(b ? std::move(b) : RowElement::create()),
      left(unlessDot(l)),
      right(unlessDot(r)),
      middles(std::move(m)),
      nullLeft(l && !left),
      nullRight(r && !right) {
  limits = kNoLimits;
}

std::shared_ptr<view::View> FencedElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  if (!env.font) return failLayout(err);
  // No line break inside a fence.
  if (auto* row = dynamic_cast<RowElement*>(base.get())) row->breakable = false;
  auto content = boxedChildView(base, ctx, env, err, msg);
  if (!content) return nullptr;

  const auto style = static_cast<int8_t>(env.style);
  const float axis = env.font->getAxisHeight(style, ctx.context);
  // The content's farther reach from the axis, above or below: height 10, depth 4 and axis 2.5
  // give max(7.5, 6.5) = 7.5.
  const float extent = std::max(content->height - axis, content->depth + axis);
  // For a fraction the style alone decides. Otherwise the larger of two bounds wins: with a big
  // point of 1 unit, extent 10 gives max(18.02, 15) = 18.02 and extent 100 gives max(180.2, 195) =
  // 195, so the factor governs small content and the shortfall large content.
  const float size =
      fractionDelimiters
          ? (env.style <= core::kStyleDisplayCramped ? env.font->getDelim1(style, ctx.context)
                                                     : env.font->getDelim2(style, ctx.context))
          : std::max(delimiterFactor * extent / 500,
                     2 * extent - delimiterShortfall * tex::convertUnit(tex::kUnitBigPoint, env));
  // TeX's \nulldelimiterspace (1.2pt at 10pt in every style), as a fraction's sides have it.
  const float nullSpace = 0.12f * env.font->getEm(core::kStyleText, ctx.context);

  auto result = view::makeHorizontalView();
  if (!middles.empty()) {
    for (const auto& middle : middles) {
      auto* symbol = middle ? dynamic_cast<SymbolElement*>(middle->delimiter.get()) : nullptr;
      // A middle whose delimiter is not a symbol is passed over and keeps the view it has.
      if (!symbol) continue;
      auto v = axisDelimiter(ctx, symbol->name, size, axis, env, err, msg);
      if (!v) return nullptr;
      middle->view = v;
    }
    // Again, now with the sized middles; the size stays the one measured without them.
    content = boxedChildView(base, ctx, env, err, msg);
    if (!content) return nullptr;
  }
  if (left) {
    auto v = axisDelimiter(ctx, left->name, size, axis, env, err, msg);
    if (!v) return nullptr;
    result->add(v);
  } else if (nullLeft || (fractionDelimiters && right)) {
    // A side without a delimiter takes 0.12 em, so 1.2 for an em of 10, if it was written as a dot
    // or if a fraction has a delimiter on the other side only.
    result->add(std::make_shared<view::StrutView>(nullSpace, 0, 0, 0));
  }
  // The glue is chosen as if the content stood between an opening and a closing atom, even where a
  // side has no delimiter.
  const bool spaced = !fractionDelimiters && !dynamic_cast<SpaceElement*>(base.get());
  if (spaced && !addGlue(*result, ctx, kAtomOpening, base->leftAtomType(), env, err, msg)) return nullptr;
  result->add(content);
  if (spaced && !addGlue(*result, ctx, base->rightAtomType(), kAtomClosing, env, err, msg)) return nullptr;
  if (right) {
    auto v = axisDelimiter(ctx, right->name, size, axis, env, err, msg);
    if (!v) return nullptr;
    result->add(v);
  } else if (nullRight || (fractionDelimiters && left)) {
    result->add(std::make_shared<view::StrutView>(nullSpace, 0, 0, 0));
  }
  return result;
}

std::shared_ptr<Element> FencedElement::clone() const { return std::make_shared<FencedElement>(*this); }

// --- BigDelimiterElement ---

BigDelimiterElement::BigDelimiterElement(std::shared_ptr<SymbolElement> d, int32_t s)
    : delimiter(std::move(d)), size(s) {
  limits = kNoLimits;
}

std::shared_ptr<view::View> BigDelimiterElement::createView(const LayoutContext& ctx, core::Environment& env,
                                                            bool& err, std::string& msg) {
  if (!delimiter) return failLayout(err);
  auto v = tex::createDelimiterOfSize(ctx.context, delimiter->name, size, env, err, msg);
  if (err) return nullptr;
  if (!v) return failLayout(err);
  if (!env.font) return failLayout(err);
  // The axis is that of the current style, while the size comes from the requested step; no
  // neighbouring content is measured.
  v->shift = axisCentringShift(*v, env.font->getAxisHeight(static_cast<int8_t>(env.style), ctx.context));
  return inRow(v);
}

std::shared_ptr<Element> BigDelimiterElement::clone() const { return std::make_shared<BigDelimiterElement>(*this); }

}  // namespace element
