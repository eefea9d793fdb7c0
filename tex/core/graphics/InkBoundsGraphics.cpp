/*
 * Measures ink instead of drawing it. Each shape is reduced to a rectangle, whose corners pass
 * through the current matrix and widen one running box.
 */
#include "tex/core/graphics/InkBoundsGraphics.h"

#include <algorithm>
#include <cmath>

void InkBoundsGraphics::addPoint(double x, double y) {
  const gfx::Matrix& m = matrix_;
  const double dx = m.sx * x + m.kx * y + m.tx, dy = m.ky * x + m.sy * y + m.ty;
  // A NaN or infinite point is dropped, since it would spoil the box for good.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  // The first point sets all four sides; growing from zeros would wrongly take in the origin.
  if (empty_) {
    left_ = right_ = dx;
    top_ = bottom_ = dy;
    empty_ = false;
    return;
  }
  left_ = std::min(left_, dx);
  right_ = std::max(right_, dx);
  top_ = std::min(top_, dy);
  bottom_ = std::max(bottom_, dy);
}

void InkBoundsGraphics::addRect(double x0, double y0, double x1, double y1, double pad) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // Padding comes after the swap so that it grows outwards: a line from (0, 0) to (10, 0) of width
  // 2 covers -1..11 by -1..1.
  x0 -= pad;
  y0 -= pad;
  x1 += pad;
  y1 += pad;
  // All four corners: a rotated rectangle's bounds.
  addPoint(x0, y0);
  addPoint(x1, y0);
  addPoint(x0, y1);
  addPoint(x1, y1);
}

void InkBoundsGraphics::drawChar(wchar_t c, double x, double y) {
  if (!font_) return;
  const uint16_t glyph = font_->glyphId(static_cast<int>(c));
  float l, t, r, b;
  if (!glyph || !font_->glyphBounds(glyph, l, t, r, b)) return;
  // Glyph bounds are relative to the baseline origin, hence the shift by x and y.
  addRect(x + l, y + t, x + r, y + b, 0);
}

void InkBoundsGraphics::drawText(const std::wstring& text, double x, double y) {
  if (text.size() == 1) drawChar(text[0], x, y);
}

void InkBoundsGraphics::drawLine(double x1, double y1, double x2, double y2) {
  addRect(x1, y1, x2, y2, stroke_.width / 2);
}

void InkBoundsGraphics::drawRect(double x, double y, double w, double h) {
  addRect(x, y, x + w, y + h, stroke_.width / 2);
}

void InkBoundsGraphics::fillRect(double x, double y, double w, double h) { addRect(x, y, x + w, y + h, 0); }

// Rounded corners never reach beyond the plain rectangle, so the radii are ignored.
void InkBoundsGraphics::drawRoundRect(double x, double y, double w, double h, double, double) {
  addRect(x, y, x + w, y + h, stroke_.width / 2);
}

void InkBoundsGraphics::fillRoundRect(double x, double y, double w, double h, double, double) {
  addRect(x, y, x + w, y + h, 0);
}
