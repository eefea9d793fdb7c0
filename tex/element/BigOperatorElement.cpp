/*
 * Lays out an operator with optional lower and upper limits, either stacked around it or set as
 * scripts. createView sorts the base into cases: side sets go to sideSetView, a typed group is
 * unwrapped, a row of several signs may be split, and the style and the base's limits mode decide
 * the rest. limitsView and sideSetView prepare the operator's view, and both finish in stack,
 * which builds the column. Layout can change the element itself, since unwrapping replaces base.
 */
#include "tex/element/BigOperatorElement.h"

#include <algorithm>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/CharElements.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/PlacementElements.h"
#include "tex/element/RowElement.h"
#include "tex/element/ScriptsElements.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/StyleElements.h"

namespace element {

namespace {

// The italic correction of an operator symbol, 0 for anything else.
bool operatorItalic(const Element* op, const fontManager::TeXFont& font, int8_t style, float& italic, bool& err) {
  italic = 0;
  const auto* symbol = dynamic_cast<const SymbolElement*>(op);
  if (!symbol || symbol->type != kAtomLargeOperator) return true;
  fontManager::Char c;
  font.getChar(c, symbol->name, style, err);
  if (err) return false;
  italic = c.metrics ? c.metrics->italic : 0;
  return true;
}

}  // namespace

BigOperatorElement::BigOperatorElement(std::shared_ptr<Element> b, std::shared_ptr<Element> lower,
                                       std::shared_ptr<Element> upper)
    : lowerLimit(std::move(lower)), upperLimit(std::move(upper)), base(orPlaceholder(std::move(b))) {
  type = kAtomLargeOperator;
  limits = kNoLimits;
}

std::shared_ptr<view::View> BigOperatorElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                           std::string& msg) {
  // Unwrapping an empty group below leaves base null, so a later call can end here.
  if (!base) return failLayout(err);
  if (dynamic_cast<SideSetsElement*>(base.get())) return sideSetView(ctx, env, err, msg);
  if (!env.font) return failLayout(err);

  // \mathop{...}: the content itself is the operator, with the group's limits mode.
  if (auto* typed = dynamic_cast<TypedElement*>(base.get())) {
    auto content = typed->base;
    // The mode has to move to the content before the wrapper is dropped, because the tests below
    // read base->limits.
    if (content) content->limits = typed->limits;
    // This may free the wrapper, so typed must not be used from here on. The change lasts: later
    // calls start from the unwrapped content.
    base = content;
    operatorNucleus = true;
    if (!base) return failLayout(err);
  }

  // Several signs as one operator (\iint): the last sign carries the scripts.
  if (auto* row = dynamic_cast<RowElement*>(base.get());
      row && row->scriptsOnLastElement && !row->children.empty() && base->limits != kLimits) {
    // front is a temporary row, so the original keeps its children. With two signs the first is
    // reused as it is and the second gets both limits in a nested BigOperatorElement.
    RowElement front;
    front.children.assign(row->children.begin(), row->children.end() - 1);
    front.add(std::make_shared<BigOperatorElement>(row->children.back(), lowerLimit, upperLimit));
    return front.createView(ctx, env, err, msg);
  }

  // Stacking needs a display style and a base mode other than kNoLimits; in smaller styles even
  // kLimits ends as scripts here, while limitsView stacks in whatever style is current.
  if (env.style > core::kStyleDisplayCramped || base->limits == kNoLimits) {
    ScriptsElement scripts(base, lowerLimit, upperLimit);
    scripts.operatorNucleus = operatorNucleus;
    return scripts.createView(ctx, env, err, msg);
  }

  return limitsView(ctx, env, err, msg);
}

std::shared_ptr<view::View> BigOperatorElement::limitsView(const LayoutContext& ctx, core::Environment& env,
                                                           bool& err, std::string& msg) {
  // Checked again because limitsView is public and can be entered without createView; stack then
  // uses the font unchecked.
  if (!base || !env.font) return failLayout(err);
  const auto style = static_cast<int8_t>(env.style);
  float italic = 0;
  std::shared_ptr<view::View> y;
  if (Element* character = operatorNucleus ? operatorCharacterOf(*base) : nullptr) {
    // The limits take half the character's italic correction each way.
    y = childView(character, ctx, env, err, msg);
    if (!y)
      return nullptr;
    y = centredOperatorCharacter(y, true, env.font->getAxisHeight(style, ctx.context), italic);
  } else {
    if (!operatorItalic(base.get(), *env.font, style, italic, err))
      return nullptr;
    y = childView(base, ctx, env, err, msg);
    if (!y)
      return nullptr;
  }
  // An operator symbol's own box is already a row; anything else is boxed so
  // that it can be shifted, and as a TeX box is never less than zero high or deep.
  const auto* symbol = dynamic_cast<SymbolElement*>(base.get());
  if (!symbol || symbol->type != kAtomLargeOperator) {
    y = inRow(y);
    y->height = std::max(y->height, 0.0f);
    y->depth = std::max(y->depth, 0.0f);
  }
  return stack(y, italic, -1, ctx, env, err, msg);
}

std::shared_ptr<view::View> BigOperatorElement::stack(std::shared_ptr<view::View> y, float italic, float centre,
                                                      const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  const auto& font = *env.font;
  const auto style = static_cast<int8_t>(env.style);
  std::shared_ptr<view::View> x;
  std::shared_ptr<view::View> z;
  if (upperLimit) {
    x = childView(upperLimit, ctx, *env.supStyle(), err, msg);
    if (!x) return nullptr;
  }
  if (lowerLimit) {
    z = childView(lowerLimit, ctx, *env.subStyle(), err, msg);
    if (!z) return nullptr;
  }
  const bool centredOnWidest = centre < 0;
  if (centredOnWidest) {
    const float w = std::max({y->width, x ? x->width : 0.0f, z ? z->width : 0.0f});
    x = centred(x, w);
    y = centred(y, w);
    z = centred(z, w);
  }
  // Offsets of each limit in the column (a shift there moves right).
  auto place = [&](view::View& limit, float italicShare) {
    // With centre 9 and a limit 6 wide the shift is 9 - 3 = 6 before the italic share; when the
    // parts are already centred, that share is all that remains.
    limit.shift = (centredOnWidest ? 0 : centre - limit.width * 0.5f) + italicShare;
  };

  auto column = view::makeVerticalView();
  const float k5 = font.getBigOpSpacing5(style, ctx.context);
  float g = 0;
  if (x) {
    column->add(verticalKern(k5));
    // Half the italic correction moves the upper limit right, and further down the other half
    // moves the lower limit left: 2 gives +1 and -1.
    place(*x, italic * 0.5f);
    column->add(x);
    // The gap shrinks as the limit's depth grows, down to a minimum: with spacings 2 and 1.1,
    // depth 0.5 gives 1.5, but depth 1.2 gives 1.1 rather than 0.8.
    g = std::max(font.getBigOpSpacing3(style, ctx.context) - x->depth, font.getBigOpSpacing1(style, ctx.context));
    column->add(verticalKern(g));
  }
  column->add(y);
  if (z) {
    column->add(verticalKern(
        std::max(font.getBigOpSpacing4(style, ctx.context) - z->height, font.getBigOpSpacing2(style, ctx.context))));
    place(*z, -italic * 0.5f);
    column->add(z);
    column->add(verticalKern(k5));
  }
  if (centredOnWidest) {
    // As TeX: the limits' italic-correction shifts may stick out; the box
    // keeps the widest part's width and the operator's left edge.
    column->leftmost = 0;
    column->rightmost = column->width = y->width;
  }
  // The result's baseline is the operator's.
  const float total = column->height + column->depth;
  // With k5 1, a limit 5 high and 1 deep, g 2 and an operator 8 high, the height is 17, and a
  // total of 30 leaves depth 13. total must be read before height is overwritten.
  column->height = x ? g + k5 + x->height + x->depth + y->height : y->height;
  column->depth = total - column->height;
  return column;
}

std::shared_ptr<view::View> BigOperatorElement::sideSetView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                            std::string& msg) {
  auto& sides = static_cast<SideSetsElement&>(*base);
  // Only for this layout: a side set without operator sits at an M's height.
  std::shared_ptr<Element> op = sides.base ? sides.base : phantomM();
  auto ov = childView(op, ctx, env, err, msg);
  if (!ov) return nullptr;
  sides.attachScripts(*ov, kAtomLargeOperator);

  auto row = view::makeHorizontalView();
  float centre = ov->width * 0.5f;
  if (sides.leftScripts) {
    auto lv = childView(sides.leftScripts, ctx, env, err, msg);
    if (!lv) return nullptr;
    row->add(lv);
    // Left scripts push the operator right, so its middle moves too: an operator 10 wide after
    // scripts 4 wide has centre 9. Right scripts leave it alone.
    centre += lv->width;
  }
  row->add(ov);
  if (sides.rightScripts) {
    auto rv = childView(sides.rightScripts, ctx, env, err, msg);
    if (!rv) return nullptr;
    row->add(rv);
  }
  // createView branches here before its own font check, and both operatorItalic and stack need the
  // font.
  if (!env.font) return failLayout(err);
  float italic = 0;
  if (!operatorItalic(op.get(), *env.font, static_cast<int8_t>(env.style), italic, err)) return nullptr;
  return stack(row, italic, centre, ctx, env, err, msg);
}

std::shared_ptr<Element> BigOperatorElement::clone() const { return std::make_shared<BigOperatorElement>(*this); }

}  // namespace element
