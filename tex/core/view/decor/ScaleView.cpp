/*
 * Derives the scaled box from the child's, then draws the child at the origin of a moved and
 * scaled frame, undoing both steps in reverse order.
 */
#include "tex/core/view/decor/ScaleView.h"

#include <cmath>

#include "tex/core/graphics/Graphics2D.h"

namespace view {

namespace {
float finiteOrOne(float f) { return std::isfinite(f) ? f : 1.0f; }
}  // namespace

ScaleView::ScaleView(std::shared_ptr<View> c, float x, float y)
    : DecorView(std::move(c)), sx(finiteOrOne(x)), sy(finiteOrOne(y)) {
  if (const View* ch = child()) {
    width = std::fabs(sx) * ch->width;
    // A negative sy swaps height and depth: sy = -1 with height 3 and depth 1 gives height 1 and
    // depth 3.
    height = sy * (sy > 0 ? ch->height : -ch->depth);
    depth = sy * (sy > 0 ? ch->depth : -ch->height);
    shift = sy * ch->shift;
  }
}

void ScaleView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  View* ch = child();
  if (sx == 0 || sy == 0 || !ch) return;
  // Mirrored content runs leftward, so it starts at the right edge.
  const float off = sx < 0 ? width : 0;
  g.translate(x + off, y);
  g.scale(sx, sy);
  ch->draw(context, g, 0, 0);
  g.scale(1.0 / sx, 1.0 / sy);  // in double: a tiny float scale has no float inverse
  g.translate(-(x + off), -y);
}

}  // namespace view
