#include "tex/element/AccentedElement.h"

#include <algorithm>
#include <cmath>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/SpaceElements.h"
#include "tex/element/SymbolTable.h"

namespace element {

void AccentedElement::setBase(std::shared_ptr<Element> b) {
  base = orPlaceholder(std::move(b));
  // Only the innermost base of nested accents decides the skew.
  auto* nested = dynamic_cast<AccentedElement*>(base.get());
  innerBase = nested ? nested->innerBase : base;
}

AccentedElement::AccentedElement(const tex::SymbolTable& symbols, std::shared_ptr<Element> b,
                                 const std::string& accentName, bool& err, std::string& msg) {
  limits = kNoLimits;
  base = orPlaceholder(std::move(b));
  accent = symbols.find(accentName);
  if (!accent) {
    err = true;
    return;
  }
  if (accent->type != kAtomAccent) {
    err = true;
    msg = "The symbol with the name '" + accentName + "' is not defined as an accent (type='acc') in 'TeXSymbols'!";
    return;
  }
  setBase(base);
}

AccentedElement::AccentedElement(std::shared_ptr<Element> b, std::shared_ptr<Element> a, bool& err)
    : AccentedElement(std::move(b), std::move(a), true, err) {}

AccentedElement::AccentedElement(std::shared_ptr<Element> b, std::shared_ptr<Element> a, bool inSubStyle, bool&)
    : accentFromElement(true), accentInSubStyle(inSubStyle) {
  limits = kNoLimits;
  setBase(std::move(b));
  accentMaterial = orPlaceholder(std::move(a));
  accent = std::dynamic_pointer_cast<SymbolElement>(accentMaterial);
}

std::shared_ptr<view::View> AccentedElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                        std::string& msg) {
  if (!env.font) return failLayout(err);
  const auto& font = *env.font;
  const auto style = static_cast<int8_t>(env.style);

  auto b = !base        ? std::make_shared<view::StrutView>(0, 0, 0, 0)
           : baseItalic ? boxedChildView(base, ctx, *env.crampStyle(), err, msg)
                        : childView(base, ctx, *env.crampStyle(), err, msg);
  if (!b) return nullptr;
  const float u = b->width;

  float skew = 0;
  if (auto* glyph = dynamic_cast<CharSymbolElement*>(innerBase.get())) {
    auto cf = glyph->fontChar(env, err, msg);
    if (err) return nullptr;
    if (!cf) return failLayout(err);
    skew = font.getSkew(*cf, style);
  }
  if (accentFromElement) {
    if (!accentMaterial) return failLayout(err);
    auto y = accentMaterialView(ctx, env, err, msg);
    if (!y) return err ? nullptr : failLayout(err);
    // Set in the subscript style one mu above the base; an overlaid accent
    // (\grkaccent) comes down by the base's height, so its glyph is drawn where
    // the font puts it relative to the base's baseline.
    const float k = accentInSubStyle ? -tex::convertUnit(tex::kUnitMu, env) : b->height;
    return placeAccent(std::move(y), b, skew, k);
  }
  if (!accent) return failLayout(err);

  fontManager::Char ch;
  font.getNamedChar(ch, accent->name, style, err, msg);
  if (err) return nullptr;
  // The widest variant that still fits over the base.
  while (ch.charFont && font.hasNextLarger(*ch.charFont)) {
    fontManager::Char larger;
    font.getNextLarger(larger, ch, style);
    const float w = larger.metrics ? larger.metrics->width : 0;
    if (w > u) break;
    ch = std::move(larger);
  }
  // In text an accent with nothing under it (\^{}, \~{}) is a character of
  // its own, as TeX's \accent sets it: as wide as its glyph. Math keeps the
  // empty base's width.
  if (env.inText && accentsNothing())
    return std::make_shared<view::CharView>(ch);
  const float delta = std::min(font.getXHeight(style, ch.fontId, ctx.context), b->height);
  const float italic = ch.metrics ? ch.metrics->italic : 0;
  return placeAccent(withItalic(std::make_shared<view::CharView>(ch), italic), b, skew, delta);
}

bool AccentedElement::accentsNothing() const {
  const auto* empty = dynamic_cast<const PlaceholderElement*>(base.get());
  return empty && empty->width == 0 && empty->height == 0 && empty->depth == 0;
}

std::shared_ptr<view::View> AccentedElement::accentMaterialView(const LayoutContext& ctx, core::Environment& env,
                                                                bool& err, std::string& msg) {
  auto y = childView(accentMaterial, ctx, accentInSubStyle ? *env.subStyle() : env, err, msg);
  if (!y) return nullptr;
  // A symbol's glyph is moved back by its italic correction, as the named
  // accents are; a symbol composed of several glyphs has none.
  if (!accent) return y;
  fontManager::Char ch;
  bool composed = false;
  env.font->getChar(ch, accent->name, static_cast<int8_t>(env.style), composed);
  return withItalic(y, !composed && ch.metrics ? ch.metrics->italic : 0);
}

std::shared_ptr<view::View> AccentedElement::withItalic(std::shared_ptr<view::View> y, float italic) {
  if (std::abs(italic) <= 1e-7f) return y;
  auto row = view::makeHorizontalView();
  row->add(std::make_shared<view::StrutView>(-italic, 0, 0, 0));
  row->add(std::move(y));
  return row;
}

std::shared_ptr<view::View> AccentedElement::placeAccent(std::shared_ptr<view::View> y,
                                                         const std::shared_ptr<view::View>& b, float skew, float k) {
  const float u = b->width;
  // As TeX: the accent centred on the base and moved by the skew, the box as
  // wide as the base whatever the accent's width.
  y->shift = (u - y->width) * 0.5f + skew;

  auto column = view::makeVerticalView();
  column->add(y);
  column->add(std::make_shared<view::StrutView>(0, -k, 0, 0));
  column->add(b);
  const float total = column->height + column->depth;
  column->depth = b->depth;
  column->height = total - b->depth;
  column->leftmost = 0;
  column->rightmost = column->width = u;
  return column;
}

std::shared_ptr<Element> AccentedElement::clone() const { return std::make_shared<AccentedElement>(*this); }

}  // namespace element
