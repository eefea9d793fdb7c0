#pragma once

#include <string>

#include "tex/core/graphics/TransformingGraphics.h"

// A drawing context that draws nothing and gathers the bounds of the ink
// that would be drawn, in device units: glyph outlines, rules and frames.
// Glyphs may reach beyond their TeX boxes (arrow barbs, italic overhang);
// a picture grown to these bounds shows them whole.
class InkBoundsGraphics : public TransformingGraphics {
public:
  void drawChar(wchar_t c, double x, double y) override;
  // Only single characters are measured; longer text stays inside its box.
  void drawText(const std::wstring& text, double x, double y) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void drawRect(double x, double y, double w, double h) override;
  void fillRect(double x, double y, double w, double h) override;
  void drawRoundRect(double x, double y, double w, double h, double rx, double ry) override;
  void fillRoundRect(double x, double y, double w, double h, double rx, double ry) override;

  // False until something with ink was drawn.
  bool empty() const { return empty_; }
  double left() const { return left_; }
  double top() const { return top_; }
  double right() const { return right_; }
  double bottom() const { return bottom_; }

private:
  // Adds the rectangle (in the current user space) grown by `pad` on every side.
  void addRect(double x0, double y0, double x1, double y1, double pad);
  void addPoint(double x, double y);

  bool empty_ = true;
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
