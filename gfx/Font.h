#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "gfx/Path.h"
#include "gfx/Typeface.h"
#include "gfx/Utf8.h"

namespace gfx {

enum class FontEdging { Alias, AntiAlias, SubpixelAntiAlias };
enum class FontHinting { None, Slight, Normal, Full };

// Font-wide metrics at the font's size; y down, so ascent is negative.
struct FontMetrics {
  float ascent = 0;
  float descent = 0;
  float leading = 0;
  float xHeight = 0;
  float capHeight = 0;
};

// A typeface at a size, with horizontal scale, skew and rendering flags.
// A font without a typeface draws with the default typeface.
class Font {
public:
  Font() = default;
  explicit Font(std::shared_ptr<Typeface> typeface, float size = 12);

  // The typeface given (may be null) and the one actually used.
  const std::shared_ptr<Typeface>& typeface() const { return typeface_; }
  std::shared_ptr<Typeface> typefaceOrDefault() const;
  void setTypeface(std::shared_ptr<Typeface> tf) { typeface_ = std::move(tf); }

  float size() const { return size_; }
  // Negative sizes are stored as 0.
  void setSize(float size) { size_ = size < 0 ? 0 : size; }
  float scaleX() const { return scaleX_; }
  void setScaleX(float s) { scaleX_ = s; }
  float skewX() const { return skewX_; }
  void setSkewX(float s) { skewX_ = s; }
  FontEdging edging() const { return edging_; }
  void setEdging(FontEdging e) { edging_ = e; }
  FontHinting hinting() const { return hinting_; }
  void setHinting(FontHinting h) { hinting_ = h; }
  bool subpixel() const { return subpixel_; }
  void setSubpixel(bool s) { subpixel_ = s; }

  // Maps em-space (y down) to the font's text space.
  Matrix glyphMatrix() const;

  uint16_t unicharToGlyph(char32_t c) const;
  // One glyph per code point of the UTF-8 text, no shaping or fallback.
  std::vector<uint16_t> textToGlyphs(std::string_view utf8) const;
  float glyphAdvance(uint16_t glyph) const;
  // The glyph's outline at this font's size; false without outline.
  bool getPath(uint16_t glyph, Path& out) const;
  RectF glyphBounds(uint16_t glyph) const;
  // Advance width of the text as simple glyphs; bounds get its ink bounds.
  float measureText(std::string_view utf8, RectF* bounds = nullptr) const;
  FontMetrics metrics() const;

  bool operator==(const Font&) const = default;

private:
  std::shared_ptr<Typeface> typeface_;
  float size_ = 12;
  float scaleX_ = 1;
  float skewX_ = 0;
  FontEdging edging_ = FontEdging::AntiAlias;
  FontHinting hinting_ = FontHinting::Normal;
  bool subpixel_ = false;
};

}  // namespace gfx
