#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "gfx/Font.h"
#include "tex/core/graphics/Font.h"

// The drawing interface's font over gfx::Font: subpixel positioning on,
// anti-aliased edges, normal hinting.
class Font_cairo : public Font {
public:
  // A negative size is stored as 0; an empty typeface draws with the default one.
  Font_cairo(std::shared_ptr<gfx::Typeface> typeface, float size);

  // The installed family (after the engine's substitutions) in a style 0..3;
  // an unknown family gives a font over the default typeface.
  static std::shared_ptr<Font> create(const std::string& family, int style, float size);
  // Face 0 of a font file; empty when the file cannot be loaded (the reason
  // goes to stderr).
  static std::shared_ptr<Font> createFromFile(const std::string& path, float size);
  // The font every new graphics context starts with: "SansSerif", plain, 20.
  static std::shared_ptr<Font> defaultFont();

  double getSize() const override;
  std::shared_ptr<Font> deriveFont(int style) const override;
  bool equals(const Font& other) const override;
  bool notEquals(const Font& other) const override;
  uint16_t glyphId(int codePoint) const override;
  bool glyphOutlineSvg(uint16_t glyph, std::string& out) const override;
  bool glyphBounds(uint16_t glyph, float& left, float& top, float& right, float& bottom) const override;

  const gfx::Font& font() const { return font_; }
  // The family name of the typeface; empty without one.
  std::string familyName() const;
  // The glyph's outline at this font's size, cached; nullptr without outline.
  const gfx::Path* glyphOutline(uint16_t glyph) const;

private:
  const gfx::Path* glyphOutlineLocked(uint16_t glyph) const;

  gfx::Font font_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<uint16_t, std::optional<gfx::Path>> outlines_;
  // Tight bounds of each outline asked for (empty without one): layout asks
  // for the same operators' ink over and over.
  mutable std::unordered_map<uint16_t, gfx::RectF> bounds_;
};
