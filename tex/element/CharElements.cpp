#include "tex/element/CharElements.h"

#include <algorithm>
#include <limits>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/graphics/Font.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/LayoutSupport.h"

namespace element {

namespace {

constexpr float kSmallCapScale = 0.8f;
constexpr float kNegligible = 1e-7f;

bool isLowerAscii(uint16_t c) { return c >= 'a' && c <= 'z'; }
uint16_t upperOf(uint16_t c) { return static_cast<uint16_t>(c - 'a' + 'A'); }

// Symbols that the fonts have no glyph for but LaTeX overprints from two:
// \ne is \not (a slash of no width) before =; \notin is 1mu and a slash,
// centred together over \in, as high as the slash and as deep as \in.
struct OverprintedSymbol {
  const char* name;
  const char* first;
  const char* second;
  bool centredSlash;
};
constexpr OverprintedSymbol kOverprinted[] = {
    {"ne", "not", "equals", false}, {"neq", "not", "equals", false}, {"notin", "slash", "in", true}};

// The two glyphs overprinted, or null (err untouched) when `name` is not
// overprinted or a glyph is missing too.
std::shared_ptr<view::View> overprinted(const fontManager::TeXFont& font, const std::string& name,
                                        core::Environment& env) {
  const auto style = static_cast<int8_t>(env.style);
  for (const auto& o : kOverprinted) {
    if (name != o.name) continue;
    bool missing = false;
    fontManager::Char first, second;
    font.getChar(first, o.first, style, missing);
    if (!missing) font.getChar(second, o.second, style, missing);
    if (missing) return nullptr;
    auto row = view::makeHorizontalView();
    auto a = std::make_shared<view::CharView>(first);
    auto b = std::make_shared<view::CharView>(second);
    if (o.centredSlash) {
      const float mu = tex::convertUnit(tex::kUnitMu, env);
      const float before = std::max(0.0f, (b->width - mu - a->width) / 2) + mu;
      a->depth = 0;
      row->add(std::make_shared<view::StrutView>(before, 0, 0, 0));
      row->add(a);
      row->add(std::make_shared<view::StrutView>(-(before + a->width), 0, 0, 0));
    } else {
      row->add(a);
    }
    row->add(b);
    return row;
  }
  return nullptr;
}

// The Times faces set their operators about 0.08 em higher than TeX's fonts:
// the middle of their + − = < > is a third of an em up, TeX's math axis a
// quarter. TeX's fonts centre every operator and relation on the axis, so
// those drawn from a Times face are centred there by their ink. The colon is
// the text face's punctuation, as TeX's own colon, and stays on the baseline.
bool centredOnTheAxis(const fontManager::Char& g, uint8_t atomType) {
  return (atomType == kAtomBinary || atomType == kAtomRelation) && g.c != u':' && g.font && g.metrics &&
         isTimesFace(g.fontId);
}

// How far the glyph's ink middle stands above the baseline, in layout units;
// false when the outline is not known.
bool inkMiddle(const fontManager::Char& g, float& middle) {
  const uint16_t glyph = g.font->glyphId(g.c);
  float left = 0, top = 0, right = 0, bottom = 0;
  if (!glyph || !g.font->glyphBounds(glyph, left, top, right, bottom)) return false;
  middle = -(top + bottom) / 2 * g.metrics->size;
  return true;
}

// The font a symbol is set in: under a math alphabet the one from outside
// it, but for capital Greek, which the alphabet changes with the letters.
const std::shared_ptr<fontManager::TeXFont>& symbolFontIn(const core::Environment& env, const std::string& name) {
  return fontManager::isGreekCapitalName(name) ? env.font : env.fontOfSymbols();
}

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
  const auto& symbolFont = symbolFontIn(env, name);
  if (!symbolFont) {
    err = true;
    return nullptr;
  }
  fontManager::Char g;
  symbolFont->getChar(g, name, core::kStyleDisplay, err);
  if (fontManager::Char text;
      unicode != 0 && symbolFont->getTextChar(text, unicode, core::kStyleDisplay, err ? -1 : g.fontId)) {
    err = false;
    return text.charFont;
  }
  if (err) {
    // An overprinted symbol kerns as its last glyph.
    for (const auto& o : kOverprinted) {
      if (name != o.name) continue;
      err = false;
      symbolFont->getChar(g, o.second, core::kStyleDisplay, err);
      break;
    }
  }
  return err ? nullptr : g.charFont;
}

std::shared_ptr<view::View> SymbolElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                      std::string& msg) {
  const auto& symbolFont = symbolFontIn(env, name);
  if (!symbolFont) {
    err = true;
    return nullptr;
  }
  const auto& font = *symbolFont;
  const auto style = static_cast<int8_t>(env.style);
  fontManager::Char g;
  std::string noGlyph;
  font.getNamedChar(g, name, style, err, noGlyph);
  // A sign typed in text is the text face's own, where the face has it.
  if (fontManager::Char text; unicode != 0 && font.getTextChar(text, unicode, style, err ? -1 : g.fontId)) {
    err = false;
    return std::make_shared<view::CharView>(text);
  }
  if (err) {
    if (auto composed = overprinted(font, name, env)) {
      err = false;
      return composed;
    }
    if (msg.empty()) msg = noGlyph;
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
  if (float middle = 0; centredOnTheAxis(g, type) && inkMiddle(g, middle)) {
    auto glyph = std::make_shared<view::CharView>(g);
    glyph->shift = middle - font.getAxisHeight(style, ctx.context);
    return inRow(glyph);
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
