/*
 * Turns a typeface and a size into glyph ids, advances, outlines and bounds. Each query resolves
 * its typeface through typefaceOrDefault, so a font without one falls back to the FontManager
 * default, and if that is missing too the results are zeros, empty values or false.
 */
#include "gfx/Font.h"

#include "gfx/FontManager.h"

namespace gfx {

Font::Font(std::shared_ptr<Typeface> typeface, float size) : typeface_(std::move(typeface)) { setSize(size); }

std::shared_ptr<Typeface> Font::typefaceOrDefault() const {
  return typeface_ ? typeface_ : FontManager::instance().defaultTypeface();
}

Matrix Font::glyphMatrix() const {
  // Height depends on the size alone: size 20 with scaleX 0.5 makes an em 10 wide and 20 high.
  return {static_cast<double>(size_) * scaleX_, 0, static_cast<double>(size_) * skewX_, size_, 0, 0};
}

uint16_t Font::unicharToGlyph(char32_t c) const {
  const auto tf = typefaceOrDefault();
  return tf ? tf->glyphForChar(c) : 0;
}

std::vector<uint16_t> Font::textToGlyphs(std::string_view utf8) const {
  const auto tf = typefaceOrDefault();
  std::vector<uint16_t> glyphs;
  for (char32_t c : decodeUtf8(utf8))
    glyphs.push_back(tf ? tf->glyphForChar(c) : 0);
  return glyphs;
}

float Font::glyphAdvance(uint16_t glyph) const {
  const auto tf = typefaceOrDefault();
  return tf ? tf->glyphAdvance(glyph) * size_ * scaleX_ : 0;
}

bool Font::getPath(uint16_t glyph, Path& out) const {
  const auto tf = typefaceOrDefault();
  const Path* unit = tf ? tf->glyphPath(glyph) : nullptr;
  if (unit == nullptr)
    return false;
  // The outline is copied before scaling because the typeface's own copy stays in em space; on
  // failure out is left untouched.
  out = *unit;
  out.transform(glyphMatrix());
  return true;
}

RectF Font::glyphBounds(uint16_t glyph) const {
  Path p;
  return getPath(glyph, p) ? p.tightBounds() : RectF{};
}

float Font::measureText(std::string_view utf8, RectF* bounds) const {
  float x = 0;
  RectF ink;
  for (uint16_t g : textToGlyphs(utf8)) {
    if (bounds) {
      RectF b = glyphBounds(g);
      // Each glyph's bounds start at its own origin, so they move to the pen position before
      // joining.
      b.offset(x, 0);
      ink.join(b);
    }
    x += glyphAdvance(g);
  }
  if (bounds)
    *bounds = ink;
  return x;
}

FontMetrics Font::metrics() const {
  const auto tf = typefaceOrDefault();
  if (!tf)
    return {};
  const TypefaceMetrics& m = tf->metrics();
  return {m.ascent * size_, m.descent * size_, m.leading * size_, m.xHeight * size_, m.capHeight * size_};
}

}  // namespace gfx
