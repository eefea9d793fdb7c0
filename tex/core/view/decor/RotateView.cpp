/*
 * Computes the bounding box of a turned child once, in the constructor, and later draws the child
 * through a temporary rotation. The geometry is in a y-up frame, while drawing has y growing
 * downward. Callers can turn an origin name into a code and the code into the point that the
 * constructor takes. Without a child the box stays empty and draw does nothing.
 */
#include "tex/core/view/decor/RotateView.h"

#include <algorithm>
#include <cmath>

#include "tex/core/graphics/Graphics2D.h"

namespace view {

RotateView::RotateView(std::shared_ptr<View> c, float degrees, float ox, float oy) : DecorView(std::move(c)) {
  const View* ch = child();
  if (!ch) return;
  const double pi = 4 * std::atan(1.0);
  angle = static_cast<float>(degrees * pi / 180);
  const float s = std::sin(angle);
  const float co = std::cos(angle);
  const float w = ch->width, h = ch->height, d = ch->depth;
  // Turning about (ox, oy) equals turning about the reference point and then moving by this shift.
  shiftX = (1 - co) * ox + s * oy;
  shiftY = (1 - co) * oy - s * ox;
  // The turned corners; xs and ys list them in different orders, which is harmless because just
  // the extremes are used. A child 2 wide, 1 high and 0 deep, turned 90 degrees about (0, 0),
  // spans x from -1 to 0 and y from 0 to 2: width 1, height 2.
  const float xs[] = {d * s, w * co + d * s, w * co - h * s, -h * s};
  const float ys[] = {h * co, h * co + w * s, -d * co, w * s - d * co};
  xmax = shiftX + *std::max_element(std::begin(xs), std::end(xs));
  xmin = shiftX + *std::min_element(std::begin(xs), std::end(xs));
  width = xmax - xmin;
  ymax = *std::max_element(std::begin(ys), std::end(ys));
  ymin = *std::min_element(std::begin(ys), std::end(ys));
  height = shiftY + ymax;
  depth = -ymin - shiftY;
}

void RotateView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  View* ch = child();
  if (!ch) return;
  // Subtracting xmin puts the leftmost turned corner at x.
  const float px = shiftX - xmin + x;
  const float py = y - shiftY;
  // The sign flips because y grows downward here.
  g.rotate(-angle, px, py);
  ch->draw(context, g, px, py);
  // Undone about the same point, so later boxes are drawn unturned.
  g.rotate(angle, px, py);
}

std::pair<double, double> rotationOrigin(const View& box, int code) {
  const double w = box.width, h = box.height, d = box.depth;
  switch (code) {
    case 1: return {w / 2, -d};
    case 2: return {w, -d};
    case 3: return {0, h};
    case 4: return {w / 2, h};
    case 5: return {w, h};
    case 6: return {0, 0};
    case 7: return {w, 0};
    case 8: return {w / 2, 0};
    case 9: return {0, (h - d) / 2};
    case 10: return {w / 2, (h - d) / 2};
    case 11: return {w, (h - d) / 2};
    default: return {0, -d};
  }
}

int rotateOriginCode(const std::string& name) {
  std::string n = name;
  // A single letter is completed with c: "t" becomes "tc" (4) and "B" becomes "Bc" (8).
  if (n.size() == 1) n += 'c';
  if (n.size() != 2) return 6;
  auto is = [&](char a, char b) { return (n[0] == a && n[1] == b) || (n[0] == b && n[1] == a); };
  if (is('b', 'l')) return 0;
  if (is('b', 'c')) return 1;
  if (is('b', 'r')) return 2;
  if (is('t', 'l')) return 3;
  if (is('t', 'c')) return 4;
  if (is('t', 'r')) return 5;
  if (is('B', 'l')) return 6;
  if (is('B', 'r')) return 7;
  if (is('B', 'c')) return 8;
  if (is('c', 'l')) return 9;
  if (n == "cc") return 10;
  if (is('c', 'r')) return 11;
  return 6;
}

}  // namespace view
