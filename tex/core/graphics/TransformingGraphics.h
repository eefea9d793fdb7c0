#pragma once

#include <memory>

#include "gfx/Geometry.h"
#include "tex/core/graphics/Graphics2D.h"
#include "tex/core/graphics/GraphicsTypes.h"

// A drawing context with no surface behind it: it keeps the drawing state and
// the user-to-device transform itself, for contexts that record or measure
// what would be drawn.
class TransformingGraphics : public Graphics2D {
public:
  void setColor(int argb) override { color_ = argb; }
  int getColor() const override { return color_; }
  void setStroke(const Stroke& stroke) override { stroke_ = stroke; }
  Stroke getStroke() const override { return stroke_; }
  void setStrokeWidth(double width) override { stroke_.width = width; }
  std::shared_ptr<Font> getFont() const override { return font_; }
  void setFont(std::shared_ptr<Font> font) override { font_ = std::move(font); }
  void translate(double dx, double dy) override { matrix_ = matrix_ * gfx::Matrix::translate(dx, dy); }
  void scale(double sx, double sy) override;
  void rotate(double theta, double px, double py) override;
  void rotate(double theta) override { matrix_ = matrix_ * gfx::Matrix::rotate(theta); }
  void reset() override;
  double sx() const override { return sx_; }
  double sy() const override { return sy_; }

protected:
  gfx::Matrix matrix_;
  int color_ = kDefaultColor;
  Stroke stroke_;
  std::shared_ptr<Font> font_;

private:
  double sx_ = 1, sy_ = 1;
};
