#pragma once

#include <memory>
#include <string>

#include "tex/core/graphics/Graphics2D.h"

// A drawing context that draws nothing and gathers the bounds of the ink
// that would be drawn, in device units: glyph outlines, rules and frames.
// Glyphs may reach beyond their TeX boxes (arrow barbs, italic overhang);
// a picture grown to these bounds shows them whole.
class InkBoundsGraphics : public Graphics2D {
public:
  void setColor(int argb) override { color_ = argb; }
  int getColor() const override { return color_; }
  void setStroke(const Stroke& stroke) override { stroke_ = stroke; }
  Stroke getStroke() const override { return stroke_; }
  void setStrokeWidth(double width) override { stroke_.width = width; }
  std::shared_ptr<Font> getFont() const override { return font_; }
  void setFont(std::shared_ptr<Font> font) override { font_ = std::move(font); }
  void translate(double dx, double dy) override;
  void scale(double sx, double sy) override;
  void rotate(double theta, double px, double py) override;
  void rotate(double theta) override;
  void reset() override;
  double sx() const override { return sx_; }
  double sy() const override { return sy_; }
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

  int color_ = 0xFF000000;
  Stroke stroke_;
  std::shared_ptr<Font> font_;
  // x' = a x + c y + e, y' = b x + d y + f.
  double a_ = 1, b_ = 0, c_ = 0, d_ = 1, e_ = 0, f_ = 0;
  double sx_ = 1, sy_ = 1;
  bool empty_ = true;
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
