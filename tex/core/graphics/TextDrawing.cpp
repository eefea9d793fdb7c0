#include "tex/core/graphics/TextDrawing.h"

#include <cmath>

#include "tex/core/graphics/GraphicsTypes.h"
#include "tex/core/graphics/TextToPath.h"

void drawInvisibleGlyphs(gfx::Canvas& canvas, gfx::Paint& paint, const gfx::ShapedText& shaped, float x, float y) {
  const float remembered = std::round(paint.alphaf() * 255.0f);
  paint.setAlphaf(0.003921569f);
  canvas.drawShapedText(shaped, x, y, paint);
  paint.setAlphaf(remembered * 0.003921569f);
}

void drawTextInMode(gfx::Canvas& canvas, gfx::Paint& paint, const gfx::ShapedText& shaped, float x, float y,
                    int mode) {
  if (mode == kTextRenderGlyphsAndOutlines)
    drawInvisibleGlyphs(canvas, paint, shaped, x, y);
  if (mode == kTextRenderOutlines || mode == kTextRenderGlyphsAndOutlines)
    canvas.drawPath(shapedTextToPath(shaped, x, y), paint);
  else
    canvas.drawShapedText(shaped, x, y, paint);
}
