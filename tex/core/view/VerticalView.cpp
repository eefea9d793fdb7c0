/*
 * Stacks boxes into a column whose baseline is that of its first child. Adding a child stores it,
 * updates height and depth according to its place, and then widens the horizontal span shared by
 * sizing and drawing. Drawing starts at the top edge and steps down through the children. An
 * overbar is such a column, filled in a fixed order.
 */
#include "tex/core/view/VerticalView.h"

#include <algorithm>

#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"

namespace view {

VerticalView::VerticalView(std::shared_ptr<View> child, float rest, int8_t align) {
  add(std::move(child));
  switch (align) {
    case 2: {
      const float h = rest / 2;
      // Inserting through the base class leaves the size alone; the column's own add would make
      // the strut's height the column's and turn the child's height into depth. The padding is
      // added by hand below: a rest of 4 gives 2 to height and 2 to depth.
      View::add(0, std::make_shared<StrutView>(0, h, 0, 0));
      View::append(std::make_shared<StrutView>(0, h, 0, 0));
      height += h;
      depth += h;
      break;
    }
    case 3:
      depth += rest;
      View::append(std::make_shared<StrutView>(0, rest, 0, 0));
      break;
    case 4:
      height += rest;
      View::add(0, std::make_shared<StrutView>(0, rest, 0, 0));
      break;
    default:
      break;
  }
}

void VerticalView::widen(const View& child) {
  leftmost = std::min(leftmost, child.shift);
  // A negative width counts as zero. Children of width 3 at shift 0 and width 2 at shift -1 span
  // -1 to 3, so the column is 4 wide.
  rightmost = std::max(rightmost, std::max(child.width, 0.0f) + child.shift);
  width = rightmost - leftmost;
}

void VerticalView::add(std::shared_ptr<View> child) {
  if (!child) return;
  // The reference stays valid after the move, since the children list then owns the box.
  const View& c = *child;
  pushChild(std::move(child));
  if (children.size() == 1) {
    height = c.height;
    depth = c.depth;
  } else {
    depth += c.height + c.depth;
  }
  widen(c);
}

void VerticalView::add(int index, std::shared_ptr<View> child) {
  if (!child) return;
  const View& c = *child;
  View::add(index, std::move(child));
  if (index == 0) {
    // The old height now lies below the new baseline: a column of height 3 and depth 4 that gets a
    // first child of 2 and 1 ends with height 2 and depth 4 + 3 + 1 = 8.
    depth += height + c.depth;
    height = c.height;
  } else {
    depth += c.height + c.depth;
  }
  widen(c);
}

void VerticalView::addWithInterline(std::shared_ptr<View> child, float interline) {
  if (!child) return;
  if (!children.empty()) add(std::make_shared<StrutView>(0, interline, 0, 0));
  add(std::move(child));
}

void VerticalView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  float yy = y - height;
  for (const auto& child : children) {
    yy += child->height;
    // Subtracting leftmost puts the leftmost child's edge at x, even when shifts are negative.
    child->draw(context, g, x + child->shift - leftmost, yy);
    yy += child->depth;
  }
}

OverBar::OverBar(std::shared_ptr<View> child, float kern, float thickness) {
  if (!child) return;
  // As first child this strut sets the column's height to the thickness; the rule, kern and child
  // all count as depth.
  add(std::make_shared<StrutView>(0, thickness, 0, 0));
  add(std::make_shared<RuleView>(thickness, child->width, 0, 0u, true));
  add(std::make_shared<StrutView>(0, kern, 0, 0));
  add(std::move(child));
}

std::shared_ptr<VerticalView> makeVerticalView() { return std::make_shared<VerticalView>(); }

}  // namespace view
