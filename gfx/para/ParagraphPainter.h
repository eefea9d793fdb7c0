#pragma once

#include <cstdint>
#include <vector>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Paint.h"
#include "gfx/Path.h"

namespace gfx::para {

// What a paragraph draws through: glyphs, outline paths and decoration
// lines. Implemented over a canvas by CanvasParagraphPainter.
class ParagraphPainter {
public:
  // The stroke of a decoration line: colour, thickness and an optional dash
  // pattern (on/off lengths).
  class DecorationStyle {
  public:
    DecorationStyle(uint32_t color, float strokeWidth, std::vector<float> dashIntervals = {}, float dashPhase = 0);
    const Paint& paint() const { return fPaint; }
    uint32_t getColor() const { return fPaint.color(); }
    float getStrokeWidth() const { return fPaint.strokeWidth(); }

  private:
    Paint fPaint;
  };

  virtual ~ParagraphPainter() = default;

  virtual void drawRect(const RectF& rect, const Paint& paint) = 0;
  virtual void drawFilledRect(const RectF& rect, const DecorationStyle& decorStyle) = 0;
  virtual void drawPath(const Path& path, const Paint& paint) = 0;
  virtual void drawPath(const Path& path, const DecorationStyle& decorStyle) = 0;
  virtual void drawLine(float x0, float y0, float x1, float y1, const DecorationStyle& decorStyle) = 0;
  virtual void clipRect(const RectF& rect) = 0;
  virtual void translate(float dx, float dy) = 0;
  virtual void save() = 0;
  virtual void restore() = 0;
  // count glyphs of one font at origin + positions[i].
  virtual void drawGlyphs(int count, const uint16_t* glyphs, const Point* positions, Point origin, const Font& font,
                          const Paint& paint) = 0;
};

}  // namespace gfx::para
