/*
 * Answers glyph questions from the scene's live math font: stretching a character into a run,
 * measuring that run, and drawing it. The queries work on a copy of the drawing font set to the
 * requested size, so the scene's own font keeps its size. Stretching also needs the math tables,
 * and without them the caller gets a run without glyphs. Measuring and drawing take the size as an
 * argument again, so a caller must pass the one the run was stretched for.
 */
#include "editor/view/SceneFontValues.h"

#include <algorithm>

#include "editor/view/MathFontTables.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Paint.h"

namespace {

gfx::Font mathFontAtSize(const TypesetScene& scene, float size) {
  // A scene without a drawing font gets a default font here, so the size can be set without a null
  // check.
  gfx::Font font = scene.mathDrawingFont() ? *scene.mathDrawingFont() : gfx::Font();
  font.setSize(size);
  return font;
}

}  // namespace

gfx::Font mathGlyphFont(const TypesetScene& scene, float size) {
  gfx::Font font = mathFontAtSize(scene, size);
  setMathGlyphRendering(font);
  return font;
}

GlyphRun SceneFontValues::verticalRun(const TypesetScene& scene, const View&, uint32_t codePoint, double target,
                                      float size) const {
  const MathFontTables* tables = scene.mathFontTables();
  if (!tables)
    return {};
  return GlyphRun::stretchVertical(mathFontAtSize(scene, size), *tables, codePoint, target, size);
}

double SceneFontValues::firstGlyphAdvance(const TypesetScene& scene, const GlyphRun& run, float size) const {
  // An empty run has no front glyph to read, so it counts as zero wide.
  return run.glyphs.empty() ? 0.0 : mathFontAtSize(scene, size).glyphAdvance(run.glyphs.front());
}

gfx::RectF SceneFontValues::glyphInk(const TypesetScene& scene, uint16_t glyph, float size) const {
  return mathFontAtSize(scene, size).glyphBounds(glyph);
}

void SceneFontValues::drawRun(const TypesetScene& scene, const GlyphRun& run, gfx::Canvas& canvas, float size,
                              TextColor color, double x, double baseline) const {
  run.draw(canvas, mathFontAtSize(scene, size), size, color, x, baseline);
}

void SceneFontValues::drawMathGlyph(const TypesetScene& scene, gfx::Canvas& canvas, uint16_t glyph, float size,
                                    TextColor color, double x, double baseline) const {
  const gfx::Point at{0, 0};
  drawMathGlyphs(canvas, mathFontAtSize(scene, size), color, 1, &glyph, &at, gfx::Point{float(x), float(baseline)});
}

GlyphRun SceneFontValues::horizontalRun(const TypesetScene& scene, const View&, uint32_t codePoint, double target,
                                        float size) const {
  const MathFontTables* tables = scene.mathFontTables();
  uint16_t glyph = 0;
  // The horizontal stretch starts from a glyph index, not a character, so the lookup must succeed
  // first; otherwise the run is empty but still marked horizontal.
  if (!tables || !scene.mathDrawingFont() || !tables->glyphIndex(codePoint, glyph))
    return GlyphRun(GlyphRun::kHorizontal, {}, {});
  return GlyphRun::stretchHorizontal(mathFontAtSize(scene, size), *tables, glyph, target, size);
}

double SceneFontValues::delimiterWidth(const TypesetScene& scene, const GlyphRun& run, float size) const {
  if (!scene.mathDrawingFont() || run.count <= 0 || run.glyphs.empty())
    return 0;
  const gfx::Font font = mathFontAtSize(scene, size);
  const uint16_t glyph = run.glyphs.front();
  // Ink can reach past the advance: with an advance of 5 and ink ending at 6.2 the width is 6.2.
  return std::max<double>(font.glyphAdvance(glyph), font.glyphBounds(glyph).right);
}
