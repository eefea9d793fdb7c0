/*
 * Sizes a box around its child at construction, then draws the outline first and the child last,
 * so that no fill covers the child. The three variants share the size formula, the stroke and the
 * child's offset, and differ in the outline. Each draw restores the stroke before drawing the
 * child. Colours, radius and shadow size start at 0 and are read at draw time, so they can be set
 * after construction.
 */
#include "tex/core/view/decor/FramedView.h"

#include <algorithm>
#include <cmath>

#include "tex/core/graphics/Graphics2D.h"

namespace view {

namespace {
bool hasAlpha(uint32_t argb) { return (argb >> 24) != 0; }
Stroke frameStroke(double width) { return Stroke{width, 0, kCapButt, kJoinMiter}; }
}  // namespace

// With t = 1, s = 2 and a child 10 wide, 5 high and 3 deep, the box is 16 wide, 8 high and 6 deep.
FramedView::FramedView(std::shared_ptr<View> c, float t, float s) : DecorView(std::move(c)), thickness(t), space(s) {
  if (const View* ch = child()) {
    width = 2 * t + ch->width + 2 * s;
    height = t + ch->height + s;
    depth = t + ch->depth + s;
    shift = ch->shift;
  }
}

void FramedView::drawChild(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  if (View* ch = child()) ch->draw(context, g, x + space + thickness, y);
}

void FramedView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  const Stroke saved = g.getStroke();
  g.setStroke(frameStroke(thickness));
  const float t = thickness;
  // A stroke is centred on its path, so the path is inset by t / 2 to keep the outer edge on the
  // box.
  const float rx = x + t / 2, ry = y - height + t / 2, rw = width - t, rh = height + depth - t;
  if (hasAlpha(backgroundColor)) {
    const int c = g.getColor();
    g.setColor(static_cast<int>(backgroundColor));
    g.fillRect(rx, ry, rw, rh);
    g.setColor(c);
  }
  if (hasAlpha(lineColor)) {
    const int c = g.getColor();
    g.setColor(static_cast<int>(lineColor));
    g.drawRect(rx, ry, rw, rh);
    g.setColor(c);
  } else {
    // Without a line colour the frame takes the current colour.
    g.drawRect(rx, ry, rw, rh);
  }
  g.setStroke(saved);
  drawChild(context, g, x, y);
}

OvalView::OvalView(std::shared_ptr<View> c, float t, float s) : FramedView(std::move(c), t, s) {}

void OvalView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  const Stroke saved = g.getStroke();
  g.setStroke(frameStroke(thickness));
  const float t = thickness;
  float r = cornerRadius;
  // A box 21 wide and 10 tall in total with t = 1 and multiplier 0.5 gets min(9, 20) * 0.5 = 4.5.
  if (r == 0) r = std::min(height + depth - t, width - t) * multiplier;
  g.drawRoundRect(x + t / 2, y - height + t / 2, width - t, height + depth - t, r, r);
  g.setStroke(saved);
  drawChild(context, g, x, y);
}

ShadowView::ShadowView(std::shared_ptr<View> c, float t, float s) : FramedView(std::move(c), t, s) {}

void ShadowView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  const Stroke saved = g.getStroke();
  const float t = thickness;
  const float sh = shadowSize;
  g.setStroke(frameStroke(t));
  // The frame leaves the shadow's strip free: width 20, shadow 3 and t = 1 put its outer right
  // edge at x + 17.
  g.drawRect(x + t / 2, y - height + t / 2, width - sh - t, height + depth - sh - t);
  const double o = std::fabs(1 / g.sx());  // one device unit
  g.setStroke(frameStroke(o));
  g.fillRect(x + sh - o, y + depth - sh - o, width - sh, sh);
  g.fillRect(x + width - sh - o, y - height + t / 2 + sh, sh, height + depth - 2 * sh - t / 2);
  g.setStroke(saved);
  drawChild(context, g, x, y);
}

}  // namespace view
