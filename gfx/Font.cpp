#include "gfx/Font.h"

#include "gfx/FontManager.h"

namespace gfx {

Font::Font(std::shared_ptr<Typeface> typeface, float size) : typeface_(std::move(typeface)) { setSize(size); }

std::shared_ptr<Typeface> Font::typefaceOrDefault() const {
  return typeface_ ? typeface_ : FontManager::instance().defaultTypeface();
}

Matrix Font::glyphMatrix() const {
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

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int need = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xC2 && b <= 0xDF ? 1 : 0;
    char32_t cp = need == 3 ? b & 0x07 : need == 2 ? b & 0x0F : b & 0x1F;
    const char32_t minimum = need == 3 ? 0x10000 : need == 2 ? 0x800 : 0x80;
    ++i;
    int got = 0;
    while (got < need && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
      ++i, ++got;
    }
    if (need == 0 || got < need || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      cp = 0xFFFD;
    out.push_back(cp);
  }
  return out;
}

}  // namespace gfx
