#pragma once

#include <memory>
#include <string>

#include "tex/core/graphics/Font.h"
#include "tex/core/graphics/GraphicsTypes.h"

// The 2D drawing context that every box draws through: a current colour,
// stroke, font and transform. Coordinates are in the caller's units; y grows
// downwards.
class Graphics2D {
public:
  virtual void setColor(int argb) = 0;
  virtual int getColor() const = 0;
  virtual void setStroke(const Stroke& stroke) = 0;
  virtual Stroke getStroke() const = 0;
  virtual void setStrokeWidth(double width) = 0;
  virtual std::shared_ptr<Font> getFont() const = 0;
  virtual void setFont(std::shared_ptr<Font> font) = 0;
  virtual void translate(double dx, double dy) = 0;
  virtual void scale(double sx, double sy) = 0;
  // Rotation by theta radians about (px, py).
  virtual void rotate(double theta, double px, double py) = 0;
  // Rotation by theta radians about the origin.
  virtual void rotate(double theta) = 0;
  // Identity transform; the tracked scale goes back to 1.
  virtual void reset() = 0;
  // Product of all scale factors since construction or the last reset.
  virtual double sx() const = 0;
  virtual double sy() const = 0;
  // Text is UTF-16 code units; the baseline origin is (x, y).
  virtual void drawChar(wchar_t c, double x, double y) = 0;
  virtual void drawText(const std::wstring& text, double x, double y) = 0;
  virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
  virtual void drawRect(double x, double y, double w, double h) = 0;
  virtual void fillRect(double x, double y, double w, double h) = 0;
  // Corner radii are used as given; a radius <= 0 gives a plain rectangle.
  virtual void drawRoundRect(double x, double y, double w, double h, double rx, double ry) = 0;
  virtual void fillRoundRect(double x, double y, double w, double h, double rx, double ry) = 0;
  virtual ~Graphics2D() = default;
};
