/*
 * Carries out a paragraph's drawing on a canvas, mostly by passing calls straight through. A
 * decoration style builds its stroking paint once, and the decoration calls draw with that paint
 * or with a changed copy of it.
 */
#include "gfx/para/CanvasParagraphPainter.h"

namespace gfx::para {

ParagraphPainter::DecorationStyle::DecorationStyle(uint32_t color, float strokeWidth, std::vector<float> dashIntervals,
                                                   float dashPhase) {
  fPaint.setColor(color);
  fPaint.setStyle(PaintStyle::Stroke);
  fPaint.setStrokeWidth(strokeWidth);
  fPaint.setAntiAlias(true);
  // Without intervals no dash is set and the phase is ignored, which leaves a solid line.
  if (!dashIntervals.empty())
    fPaint.setDash(std::move(dashIntervals), dashPhase);
}

void CanvasParagraphPainter::drawRect(const RectF& rect, const Paint& paint) { fCanvas->drawRect(rect, paint); }

void CanvasParagraphPainter::drawFilledRect(const RectF& rect, const DecorationStyle& decorStyle) {
  // Changes a copy, since the style is const and its own paint strokes; stroking would draw just
  // the rectangle's outline.
  Paint p = decorStyle.paint();
  p.setStyle(PaintStyle::Fill);
  fCanvas->drawRect(rect, p);
}

void CanvasParagraphPainter::drawPath(const Path& path, const Paint& paint) { fCanvas->drawPath(path, paint); }

void CanvasParagraphPainter::drawPath(const Path& path, const DecorationStyle& decorStyle) {
  fCanvas->drawPath(path, decorStyle.paint());
}

void CanvasParagraphPainter::drawLine(float x0, float y0, float x1, float y1, const DecorationStyle& decorStyle) {
  fCanvas->drawLine(x0, y0, x1, y1, decorStyle.paint());
}

void CanvasParagraphPainter::clipRect(const RectF& rect) { fCanvas->clipRect(rect); }

void CanvasParagraphPainter::translate(float dx, float dy) { fCanvas->translate(dx, dy); }

void CanvasParagraphPainter::save() { fCanvas->save(); }

void CanvasParagraphPainter::restore() { fCanvas->restore(); }

void CanvasParagraphPainter::drawGlyphs(int count, const uint16_t* glyphs, const Point* positions, Point origin,
                                        const Font& font, const Paint& paint) {
  // Zero draws nothing, and a negative count must not reach the cast, where it would become a huge
  // size_t.
  if (count > 0)
    fCanvas->drawGlyphs(static_cast<size_t>(count), glyphs, positions, origin, font, paint);
}

}  // namespace gfx::para
