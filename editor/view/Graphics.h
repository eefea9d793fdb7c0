#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/view/Rect.h"
#include "editor/view/TextAttribute.h"
#include "gfx/Font.h"

namespace gfx {
class Canvas;
}

// A line from (x1, y1) to (x2, y2), in points.
struct Line {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

using GraphicsPoint = std::pair<double, double>;

// The editor's small drawing interface: a canvas plus a current font,
// colour, paint style and stroke width. Views draw through it or straight
// on its canvas.
class Graphics {
public:
  virtual void setFont(const gfx::Font& font) = 0;
  // Alignment 0 puts the text against the right edge, others centre it.
  virtual void drawTextInRect(const Rect& rect, int alignment, const std::u16string& text) = 0;
  virtual void drawTextCentered(const Rect& rect, const std::u16string& text) = 0;
  virtual void drawText(GraphicsPoint point, const std::u16string& text) = 0;
  virtual void drawLine(const Line& line) = 0;
  // Pairs of points, not a chain.
  virtual void drawLines(const std::vector<GraphicsPoint>& points) = 0;
  // Angles in sixteenths of a degree, positive counter-clockwise.
  virtual void drawArc(const Rect& rect, int startAngle, int spanAngle) = 0;
  virtual void drawRect(const Rect& rect) = 0;
  virtual void drawPolyline(const std::vector<GraphicsPoint>& points) = 0;
  virtual void setColor(TextColor color) = 0;
  // 1 fills; every other value is ignored.
  virtual void setFillStyle(int style) = 0;
  virtual float strokeWidth() = 0;
  virtual void setStrokeWidth(float width) = 0;
  virtual gfx::Canvas* canvas() = 0;

protected:
  ~Graphics() = default;
};

// The implementation over a gfx::Canvas (not owned), for one repaint.
std::shared_ptr<Graphics> makeGraphicsForCairo(gfx::Canvas* canvas);
