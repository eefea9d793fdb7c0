/*
 * Draws a bar or a set of line segments as strokes on the canvas, putting back the stroke settings
 * it changed afterwards.
 */
#include "tex/core/view/RuleView.h"

#include "tex/core/graphics/Graphics2D.h"

namespace view {

RuleView::RuleView(float h, float w, float r, uint32_t c, bool raiseAsShift) : color(c), raise(r) {
  height = h;
  width = w;
  if (raiseAsShift) {
    shift = r;
    // The offset now lives in the shift, which the parent applies; clearing it here keeps draw
    // from applying it twice.
    raise = 0;
  }
}

void RuleView::draw(const tex::TeXContext*, Graphics2D& g, float x, float y) {
  const int savedColor = g.getColor();
  const Stroke savedStroke = g.getStroke();
  if ((color >> 24) != 0) g.setColor(static_cast<int>(color));
  g.setStroke(Stroke{height, 0, kCapButt, kJoinBevel});
  // A stroke is centred on its line: with y 10, height 2 and raise 1 the line lies at 8 and covers
  // 7 to 9.
  const float yy = y - height / 2 - raise;
  g.drawLine(x, yy, x + width, yy);
  g.setStroke(savedStroke);
  g.setColor(savedColor);
}

LineView::LineView(std::vector<float> pts, float stroke, bool& error, std::string& message)
    : points(std::move(pts)), strokeWidth(stroke) {
  if (points.size() % 4 != 0) {
    error = true;
    message = "The vector not represent lines.";
  }
}

void LineView::draw(const tex::TeXContext*, Graphics2D& g, float x, float y) {
  const double savedWidth = g.getStroke().width;
  g.setStrokeWidth(strokeWidth);
  g.translate(0, -height);
  // The bound leaves out an incomplete last group of fewer than four values.
  for (size_t i = 0; i + 3 < points.size(); i += 4) {
    g.drawLine(x + points[i], y + points[i + 1], x + points[i + 2], y + points[i + 3]);
  }
  g.translate(0, height);
  g.setStrokeWidth(savedWidth);
}

}  // namespace view
