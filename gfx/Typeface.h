#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "gfx/FontStyle.h"
#include "gfx/Path.h"

struct FT_FaceRec_;
struct hb_font_t;
struct _cairo_font_face;

namespace gfx {

// Font-wide metrics in em (size 1); y down, so ascent is negative.
struct TypefaceMetrics {
  float ascent = 0;
  float descent = 0;
  float leading = 0;
  float xHeight = 0;
  float capHeight = 0;
  float underlinePosition = 0;
  float underlineThickness = 0;
};

// One face of a font file, read with FreeType. Shared and immutable apart
// from its glyph caches, which are thread-safe.
class Typeface {
public:
  // The shared typeface for face `index` of a file (the same object for the
  // same file and index); nullptr when the file cannot be read as a font.
  static std::shared_ptr<Typeface> makeFromFile(const std::string& path, int index = 0);
  // The same face drawn emboldened and/or slanted, for families without a
  // bold or italic face; its style reports weight 700 and oblique slant.
  static std::shared_ptr<Typeface> makeSynthetic(const std::string& path, int index, bool bold, bool oblique);

  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  const std::string& familyName() const { return family_; }
  FontStyle style() const { return style_; }
  uint32_t uniqueId() const { return id_; }
  const std::string& filePath() const { return path_; }
  int faceIndex() const { return index_; }
  int unitsPerEm() const { return upem_; }
  int glyphCount() const { return glyphCount_; }
  bool syntheticBold() const { return fakeBold_; }
  bool syntheticOblique() const { return fakeOblique_; }
  const TypefaceMetrics& metrics() const { return metrics_; }

  // 0 when the face has no glyph for the character.
  uint16_t glyphForChar(char32_t c) const;
  // The glyph's outline in em (size 1), y down; nullptr for a glyph without
  // outline (a space, a bitmap glyph, an id out of range). Cached; the
  // pointer stays valid as long as the typeface.
  const Path* glyphPath(uint16_t glyph) const;
  // True when the glyph is drawn by an outline, also one without contours
  // (a space); false for a missing or bitmap-only glyph.
  bool glyphIsOutline(uint16_t glyph) const;
  // Horizontal advance in em.
  float glyphAdvance(uint16_t glyph) const;
  // Tight bounds of the outline in em, empty without outline.
  RectF glyphBounds(uint16_t glyph) const;

  // HarfBuzz font over the same face at a scale of one font unit per unit;
  // nullptr when HarfBuzz cannot read the file (Type 1 and other non-sfnt).
  hb_font_t* hbFont() const { return hb_; }
  // Cairo font face over a FreeType face of its own (created on first use).
  _cairo_font_face* cairoFace() const;

private:
  Typeface() = default;
  static std::shared_ptr<Typeface> make(const std::string& path, int index, bool bold, bool oblique);
  struct GlyphEntry {
    std::optional<Path> path;
    float advance = 0;
    bool outline = false;
  };
  const GlyphEntry& entry(uint16_t glyph) const;

  FT_FaceRec_* face_ = nullptr;
  hb_font_t* hb_ = nullptr;
  mutable _cairo_font_face* cairo_ = nullptr;
  std::string path_;
  int index_ = 0;
  std::string family_;
  FontStyle style_;
  uint32_t id_ = 0;
  int upem_ = 1000;
  int glyphCount_ = 0;
  bool symbolCmap_ = false;
  bool fakeBold_ = false;
  bool fakeOblique_ = false;
  TypefaceMetrics metrics_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<uint16_t, GlyphEntry> glyphs_;
};

}  // namespace gfx
