#include "tex/element/CharElements.h"

#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/element/CharacterMappings.h"

namespace element {

namespace {

constexpr float kSmallCapScale = 0.8f;
constexpr float kNegligible = 1e-7f;

bool isLowerAscii(uint16_t c) { return c >= 'a' && c <= 'z'; }
uint16_t upperOf(uint16_t c) { return static_cast<uint16_t>(c - 'a' + 'A'); }

std::shared_ptr<view::View> smallCap(std::shared_ptr<view::View> v) {
  return std::make_shared<view::ScaleView>(std::move(v), kSmallCapScale, kSmallCapScale);
}

// Glyph of a typed character in a text style, or the font's default for it.
void lookUpChar(const fontManager::TeXFont& font, uint16_t c, const std::string& textStyle, int8_t style,
                fontManager::Char& out, bool& err, std::string& msg) {
  if (textStyle.empty()) {
    font.getDefaultChar(out, c, style, err, msg);
  } else {
    font.getChar(out, c, textStyle, style, err, msg);
  }
}

}  // namespace

// --- CharElement ---

CharElement::CharElement(uint16_t character, std::string textStyle, bool mathMode)
    : character(character), textStyle(std::move(textStyle)), mathMode(mathMode) {}

const std::string& CharElement::effectiveTextStyle(const core::Environment& env) const {
  return textStyle.empty() ? env.textStyle : textStyle;
}

std::shared_ptr<fontManager::CharFont> CharElement::fontChar(const core::Environment& env, bool& err,
                                                             std::string& msg) const {
  if (!env.font) {
    err = true;
    return nullptr;
  }
  fontManager::Char g;
  lookUpChar(*env.font, character, effectiveTextStyle(env), core::kStyleDisplay, g, err, msg);
  return g.charFont;
}

std::shared_ptr<view::View> CharElement::createView(const LayoutContext&, core::Environment& env, bool& err,
                                                    std::string& msg) {
  if (!env.font) {
    err = true;
    return nullptr;
  }
  const bool smallCaps = env.smallCap && isLowerAscii(character);
  fontManager::Char g;
  lookUpChar(*env.font, smallCaps ? upperOf(character) : character, effectiveTextStyle(env),
             static_cast<int8_t>(env.style), g, err, msg);
  if (err) return nullptr;
  std::shared_ptr<view::View> v = std::make_shared<view::CharView>(g);
  return smallCaps ? smallCap(std::move(v)) : v;
}

std::shared_ptr<Element> CharElement::clone() const { return std::make_shared<CharElement>(*this); }

// --- SymbolElement ---

SymbolElement::SymbolElement(std::string name, uint8_t atomType) : name(std::move(name)) {
  type = atomType;
  limits = atomType == kAtomLargeOperator ? kLimitsNormal : kNoLimits;
}

std::shared_ptr<fontManager::CharFont> SymbolElement::fontChar(const core::Environment& env, bool& err,
                                                               std::string&) const {
  if (!env.font) {
    err = true;
    return nullptr;
  }
  fontManager::Char g;
  env.font->getChar(g, name, core::kStyleDisplay, err);
  return err ? nullptr : g.charFont;
}

std::shared_ptr<view::View> SymbolElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  if (!env.font) {
    err = true;
    return nullptr;
  }
  const auto& font = *env.font;
  const auto style = static_cast<int8_t>(env.style);
  fontManager::Char g;
  font.getChar(g, name, style, err);
  if (err) {
    // The current fonts have no glyph for this symbol (\ne with the TeX fonts).
    msg = "No glyph for the symbol '" + name + "' in the current fonts";
    return nullptr;
  }

  if (type == kAtomLargeOperator) {
    if (env.style <= core::kStyleDisplayCramped && g.charFont && font.hasNextLarger(*g.charFont)) {
      fontManager::Char larger;
      font.getNextLarger(larger, g, style);
      g = std::move(larger);
    }
    auto glyph = std::make_shared<view::CharView>(g);
    // The glyph's middle, (height - depth) / 2 above the baseline, goes onto the axis.
    glyph->shift = (glyph->height - glyph->depth) / 2 - font.getAxisHeight(style, ctx.context);
    auto box = std::make_shared<view::HorizontalView>(glyph, std::numeric_limits<float>::infinity(), 255);
    const float italic = g.metrics ? g.metrics->italic : 0;
    if (italic > kNegligible) box->add(std::make_shared<view::StrutView>(italic, 0, 0, 0));
    return box;
  }

  // Small capitals of a typed lower-case letter: the text symbol of its capital, scaled.
  if (env.smallCap && unicode != 0 && isLowerAscii(unicode) && ctx.mappings) {
    const auto& map = ctx.mappings->characterToTextSymbol;
    if (const auto it = map.find(upperOf(unicode)); it != map.end()) {
      fontManager::Char capital;
      font.getChar(capital, it->second, style, err);
      if (err) return nullptr;
      return smallCap(std::make_shared<view::CharView>(capital));
    }
  }
  return std::make_shared<view::CharView>(g);
}

std::shared_ptr<Element> SymbolElement::clone() const { return std::make_shared<SymbolElement>(*this); }

// --- FixedCharElement ---

FixedCharElement::FixedCharElement(std::shared_ptr<fontManager::CharFont> charFont) : charFont(std::move(charFont)) {}

std::shared_ptr<fontManager::CharFont> FixedCharElement::fontChar(const core::Environment&, bool&,
                                                                  std::string&) const {
  return charFont;
}

std::shared_ptr<view::View> FixedCharElement::createView(const LayoutContext&, core::Environment& env, bool& err,
                                                         std::string&) {
  if (!charFont || !env.font) {
    err = true;
    return nullptr;
  }
  fontManager::Char g;
  env.font->getChar(g, *charFont, static_cast<int8_t>(env.style));
  return std::make_shared<view::CharView>(g);
}

std::shared_ptr<Element> FixedCharElement::clone() const { return std::make_shared<FixedCharElement>(*this); }

}  // namespace element
