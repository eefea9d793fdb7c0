#pragma once
// A laid-out row or column of math-font glyphs that a construct draws as one
// element: a fence, a radical sign, a brace, a stretchy accent or arrow. It is
// one size variant of the requested glyph or an OpenType glyph assembly.

#include <cstdint>
#include <vector>

#include "editor/view/TextColor.h"

struct GlyphPart;
class MathFontTables;
class ViewStateWriter;

namespace gfx {
class Canvas;
class Font;
struct Point;
}  // namespace gfx

class GlyphRun {
public:
  static constexpr int32_t kHorizontal = 0;
  static constexpr int32_t kVertical = 1;

  GlyphRun() = default;
  // A run of the given glyphs at the given offsets along its axis; the
  // metrics start at 0. Extra offsets are dropped, missing ones read as 0.
  GlyphRun(int32_t orientation, std::vector<uint16_t> glyphs, std::vector<float> offsets);

  // A vertical run for the character at least `target` tall (size variant or
  // assembly), centred on the math axis. A character without variants or
  // assembly gives its own glyph.
  static GlyphRun stretchVertical(const gfx::Font& font, const MathFontTables& tables, uint32_t codePoint,
                                  double target, float fontSize);
  // A horizontal run of the glyph at least `target` wide (size variant or
  // assembly); shift stays 0.
  static GlyphRun stretchHorizontal(const gfx::Font& font, const MathFontTables& tables, uint16_t glyph,
                                    double target, float fontSize);

  // The glyphs and offsets of an assembly of `parts` reaching `target` with
  // at least `minOverlap` between connectors; false when no repeat count of
  // the extenders reaches it (no extender, or one that cannot grow the
  // length).
  struct Assembly {
    std::vector<uint16_t> glyphs;
    std::vector<float> offsets;
    double length = 0;
  };
  static bool solveAssembly(double minOverlap, const std::vector<GlyphPart>& parts, double target, Assembly& out);

  // The '*' record: orientation, the four metrics, the offsets, the outlines
  // of glyphs new to the export and each glyph's outline id. False when a
  // glyph has no outline (bytes already written stay).
  static bool writeViewState(const GlyphRun& run, ViewStateWriter& writer, gfx::Font font);

  // Draws the run for an owner whose baseline is at `baseline` (y down), left
  // edge at x: a vertical run of one glyph at (x, baseline + shift), of
  // several at (x, baseline + shift + descent). `font` is set to fontSize.
  void draw(gfx::Canvas& canvas, gfx::Font font, float fontSize, TextColor color, double x, double baseline) const;

  // The total height, ascent + descent.
  double height() const { return ascent + descent; }

  int32_t orientation = kVertical;
  double ascent = 0;
  double descent = 0;
  double shift = 0;
  double width = 0;
  int32_t count = 0;
  std::vector<uint16_t> glyphs;
  std::vector<float> offsets;
};

// Math glyphs are drawn with subpixel positions, normal hinting and subpixel
// edges wherever the editor draws them.
void setMathGlyphRendering(gfx::Font& font);

// Draws n glyphs of `font` (already sized) in `color`, each at its position
// from `origin`.
void drawMathGlyphs(gfx::Canvas& canvas, gfx::Font font, TextColor color, size_t n, const uint16_t* glyphs,
                    const gfx::Point* positions, gfx::Point origin);
