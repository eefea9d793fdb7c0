/*
 * Puts shaped text on a canvas as glyphs, as a filled path or as both, using the caller's own
 * paint, whose alpha is lowered only for the faint glyph pass.
 */
#include "tex/core/graphics/TextDrawing.h"

#include <cmath>

#include "tex/core/graphics/GraphicsTypes.h"
#include "tex/core/graphics/TextToPath.h"

// An alpha of 0.5 is remembered as round(127.5) = 128 and comes back as about 0.502.
HiddenTextAlpha::HiddenTextAlpha(gfx::Paint& paint) : paint_(paint), remembered_(std::round(paint.alphaf() * 255.0f)) {
  paint_.setAlphaf(0.003921569f);
}

HiddenTextAlpha::~HiddenTextAlpha() { paint_.setAlphaf(remembered_ * 0.003921569f); }

void drawTextInMode(gfx::Canvas& canvas, gfx::Paint& paint, const gfx::ShapedText& shaped, float x, float y,
                    int mode) {
  if (mode == kTextRenderGlyphsAndOutlines) {
    // The inner block ends this object's life before the outlines are drawn, so they get the
    // restored alpha.
    HiddenTextAlpha hidden(paint);
    canvas.drawShapedText(shaped, x, y, paint);
  }
  if (mode == kTextRenderOutlines || mode == kTextRenderGlyphsAndOutlines)
    canvas.drawPath(shapedTextToPath(shaped, x, y), paint);
  else
    canvas.drawShapedText(shaped, x, y, paint);
}
