/*
 * Decides whether a font counts as italic and measures how far the last character's ink reaches
 * past its advance. The Fragment overload forwards to the text one, which sizes a copy of the
 * attribute's font and looks up the glyph of the last grapheme cluster. Only that cluster's first
 * code point is measured, so combining marks after it do not count.
 */
#include "editor/view/ItalicCorrection.h"

#include "editor/view/TypographySettings.h"

#include "gfx/Font.h"

#include <cmath>

namespace {

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

char32_t firstCodePoint(const std::u16string& s) {
  // Joins a surrogate pair: D835 DC65 gives 0x1D465. An unpaired surrogate is returned as it is.
  if (s.size() >= 2 && s[0] >= 0xD800 && s[0] < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000)
    return 0x10000 + ((char32_t(s[0]) - 0xD800) << 10) + (char32_t(s[1]) - 0xDC00);
  return s.empty() ? 0 : char32_t(s[0]);
}

}  // namespace

bool fontIsItalic(const gfx::Font& font) {
  if (const auto& tf = font.typeface()) {
    const std::string& family = tf->familyName();
    if (contains(family, "Italic") || contains(family, "Oblique") || contains(family, "italic") ||
        contains(family, "oblique"))
      return true;
    if (tf->style().slant != gfx::Slant::Upright)
      return true;
  }
  return !(font.skewX() == 0);  // a NaN skew counts as a skew
}

float italicCorrection(const TypographySettings& typography, const std::u16string& text,
                       const TextAttribute& attribute) {
  if (!attribute.font || !attribute.size)
    return 0;
  gfx::Font font = *attribute.font;
  font.setSize(float(typography.pointSize(*attribute.size)));
  const GraphemeString clusters(text);
  if (!fontIsItalic(font) || clusters.count() == 0)
    return 0;
  const uint16_t glyph = font.unicharToGlyph(firstCodePoint(clusters.cluster(clusters.count() - 1)));
  // Ink ending at 11.5 with an advance of 10 overhangs by 1.5.
  const float overhang = font.glyphBounds(glyph).right - font.glyphAdvance(glyph);
  return overhang > 0 ? overhang : 0;
}

float italicCorrection(const TypographySettings& typography, const Fragment& fragment) {
  return italicCorrection(typography, fragment.text.text(), fragment.attribute);
}
