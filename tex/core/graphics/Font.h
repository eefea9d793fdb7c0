#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A sized typeface that can name its glyphs and give their outlines.
class Font {
public:
  virtual double getSize() const = 0;
  // The same family in another style (see kFontPlain ... kFontBoldItalic), same size.
  virtual std::shared_ptr<Font> deriveFont(int style) const = 0;
  // Same family name (byte for byte), same size, same bold and italic flags.
  virtual bool equals(const Font& other) const = 0;
  virtual bool notEquals(const Font& other) const = 0;
  virtual ~Font() = default;
  // The glyph for a code point, 0 when the typeface has none.
  virtual uint16_t glyphId(int codePoint) const = 0;
  // The glyph's outline at size 1 as SVG path text; false (and out untouched)
  // when there is no outline.
  virtual bool glyphOutlineSvg(uint16_t glyph, std::string& out) const = 0;
  // The ink bounds of the glyph at this font's size, y downwards from the
  // baseline origin; false when they are not known.
  virtual bool glyphBounds(uint16_t, float&, float&, float&, float&) const { return false; }
};
