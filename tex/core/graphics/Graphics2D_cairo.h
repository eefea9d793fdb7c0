/*
 * Declares a drawing context that keeps its own record of colour, stroke, font and scale, so the
 * getters answer without asking the canvas. Settings last until the next setter call, and only the
 * scale is cleared by reset().
 */
#pragma once

#include <memory>

#include "gfx/Canvas.h"
#include "gfx/Paint.h"
#include "tex/core/graphics/Font_cairo.h"
#include "tex/core/graphics/Graphics2D.h"

// The drawing interface over a gfx::Canvas (not owned; may be null, in which
// case drawing and transforms do nothing). Text is drawn in one of the three
// text render modes (kTextRenderGlyphs ... kTextRenderGlyphsAndOutlines).
class Graphics2D_cairo : public Graphics2D {
public:
  // The canvas must outlive this object. The render mode cannot be changed later.
  Graphics2D_cairo(gfx::Canvas* canvas, int textRenderMode);

  void setColor(int argb) override;
  int getColor() const override;
  void setStroke(const Stroke& stroke) override;
  Stroke getStroke() const override;
  void setStrokeWidth(double width) override;
  std::shared_ptr<Font> getFont() const override;
  void setFont(std::shared_ptr<Font> font) override;
  void translate(double dx, double dy) override;
  void scale(double sx, double sy) override;
  void rotate(double theta, double px, double py) override;
  void rotate(double theta) override;
  void reset() override;
  double sx() const override;
  double sy() const override;
  void drawChar(wchar_t c, double x, double y) override;
  void drawText(const std::wstring& text, double x, double y) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void drawRect(double x, double y, double w, double h) override;
  void fillRect(double x, double y, double w, double h) override;
  void drawRoundRect(double x, double y, double w, double h, double rx, double ry) override;
  void fillRoundRect(double x, double y, double w, double h, double rx, double ry) override;

  gfx::Canvas* canvas() const { return canvas_; }
  // Its fill or stroke style is the one the last drawing call chose.
  const gfx::Paint& paint() const { return paint_; }
  int textRenderMode() const { return mode_; }

private:
  // Both text helpers use font_ and canvas_ unchecked; drawText tests them first. The two strings
  // hold the same text: the wide one serves the single-character shortcut, the UTF-8 one
  // everything else.
  void drawGlyphText(const std::wstring& text, const std::string& utf8, float x, float y);
  void drawOutlineText(const std::wstring& text, const std::string& utf8, float x, float y);
  void roundRect(double x, double y, double w, double h, double rx, double ry, gfx::PaintStyle style);

  gfx::Canvas* canvas_;
  // Repeats color_ and stroke_ in the canvas's terms, so a setter must update both.
  gfx::Paint paint_;
  int color_ = kDefaultColor;
  Stroke stroke_;
  std::shared_ptr<Font_cairo> font_;
  // Products are kept as float, so sx() and sy() carry float precision only.
  float sx_ = 1;
  float sy_ = 1;
  int mode_;
};
