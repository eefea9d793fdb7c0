/*
 * Places a child in a cell of given size: the constructor turns the alignment into a left inset,
 * addInsets widens the cell around it, and draw paints the background first.
 */
#include "tex/core/view/decor/WrapperView.h"

#include "tex/core/graphics/Graphics2D.h"
#include "tex/core/view/decor/ColorView.h"

namespace view {

WrapperView::WrapperView(std::shared_ptr<View> c, float w, float h, float d, int8_t align)
    : DecorView(std::move(c)) {
  width = w;
  height = h;
  depth = d;
  const View* ch = child();
  if (!ch) return;
  if (ch->width < 0) width = w + ch->width;
  if (align == 1) {
    // With w = 10 and a child 4 wide, alignment 1 gives an inset of 6 and alignment 2 gives 3.
    leftInset = w - ch->width;
  } else if (align == 2) {
    leftInset = (w - ch->width) / 2;
  }
}

void WrapperView::addInsets(float left, float top, float right, float bottom) {
  height += top;
  // Added to both inset and width, so the child moves right without losing room.
  leftInset += left;
  width += left + right;
  depth += bottom;
}

void WrapperView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  const int saved = paintBackgroundAndSetColor(g, *this, x, y, foreground, background);
  if (View* ch = child()) ch->draw(context, g, x + leftInset, y + ch->shift);
  g.setColor(saved);
}

}  // namespace view
