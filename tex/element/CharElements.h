#pragma once

#include "tex/element/Element.h"

namespace element {

// A typed letter or digit, set in a text-style mapping of the font.
class CharElement : public CharSymbolElement {
public:
  CharElement(uint16_t character, std::string textStyle, bool mathMode);

  static constexpr uint8_t kKind = kKindChar;
  uint8_t kinds() const override { return kKindCharSymbol | kKind; }

  // Its own text style, else the environment's (the element is never changed
  // by layout: the same character may sit under \mathbb in one formula and
  // plain in the next).
  const std::string& effectiveTextStyle(const core::Environment& env) const;

  std::shared_ptr<fontManager::CharFont> fontChar(const core::Environment& env, bool& err,
                                                  std::string& msg) const override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  uint16_t character;
  std::string textStyle;
  bool mathMode;
};

// A named symbol of the symbol table (\alpha, \sum, a typed "+").
class SymbolElement : public CharSymbolElement {
public:
  // Large operators get normal limits, everything else nolimits.
  SymbolElement(std::string name, uint8_t atomType);

  std::shared_ptr<fontManager::CharFont> fontChar(const core::Environment& env, bool& err,
                                                  std::string& msg) const override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::string name;
  // The character typed for this symbol in text, 0 in math or when it came
  // from a command.
  uint16_t unicode = 0;
};

// A glyph already resolved to a font position (a ligature).
class FixedCharElement : public CharSymbolElement {
public:
  explicit FixedCharElement(std::shared_ptr<fontManager::CharFont> charFont);

  std::shared_ptr<fontManager::CharFont> fontChar(const core::Environment& env, bool& err,
                                                  std::string& msg) const override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<fontManager::CharFont> charFont;
};

}  // namespace element
