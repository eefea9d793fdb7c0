/*
 * Connects the abstract paragraph painter to a canvas, so that paragraph code can draw through the
 * interface alone. The painter keeps no drawing state besides the canvas pointer.
 */
#pragma once

#include "gfx/Canvas.h"
#include "gfx/para/ParagraphPainter.h"

namespace gfx::para {

// Paints a paragraph onto a gfx::Canvas.
class CanvasParagraphPainter : public ParagraphPainter {
public:
  explicit CanvasParagraphPainter(Canvas* canvas) : fCanvas(canvas) {}

  void drawRect(const RectF& rect, const Paint& paint) override;
  void drawFilledRect(const RectF& rect, const DecorationStyle& decorStyle) override;
  void drawPath(const Path& path, const Paint& paint) override;
  void drawPath(const Path& path, const DecorationStyle& decorStyle) override;
  void drawLine(float x0, float y0, float x1, float y1, const DecorationStyle& decorStyle) override;
  void clipRect(const RectF& rect) override;
  void translate(float dx, float dy) override;
  void save() override;
  void restore() override;
  void drawGlyphs(int count, const uint16_t* glyphs, const Point* positions, Point origin, const Font& font,
                  const Paint& paint) override;

private:
  // Not owned, and used without a null test: the canvas must exist and outlive the painter.
  Canvas* fCanvas;
};

}  // namespace gfx::para
