/*
 * Builds and draws rows of boxes. Each added child first passes through one sizing step that
 * updates the row's width, height and depth, and is then stored; drawing walks the stored children
 * and advances by their widths. Padding to a target width is done with invisible struts beside the
 * child, and splitting builds two new rows through the same add path, so their sizes are computed
 * afresh.
 */
#include "tex/core/view/HorizontalView.h"

#include <algorithm>
#include <cmath>

#include "tex/core/view/StrutView.h"

namespace view {

HorizontalView::HorizontalView(std::shared_ptr<View> child, float targetWidth, int8_t align) {
  if (!child) return;
  // An infinite target would otherwise produce struts of infinite width.
  if (std::isinf(targetWidth) && targetWidth > 0) {
    add(std::move(child));
    return;
  }
  const float rest = targetWidth - child->width;
  if (rest <= 0) {
    add(std::move(child));
    return;
  }
  switch (align) {
    case 0:
      add(std::move(child));
      add(std::make_shared<StrutView>(rest, 0, 0, 0));
      break;
    case 1:
      add(std::make_shared<StrutView>(rest, 0, 0, 0));
      add(std::move(child));
      break;
    case 2:
    case -1:
      // A child 3 wide in a target of 10 leaves 7, so each side gets a strut of 3.5.
      add(std::make_shared<StrutView>(rest / 2, 0, 0, 0));
      add(std::move(child));
      add(std::make_shared<StrutView>(rest / 2, 0, 0, 0));
      break;
    default:
      add(std::move(child));
      break;
  }
}

void HorizontalView::grow(const View& child) {
  width += child.width;
  // Shift moves a child down, trading height for depth: height 5, depth 1 and shift 2 reach 3
  // above the baseline and 3 below.
  const float up = child.height - child.shift;
  const float down = child.depth + child.shift;
  // The first child sets the extents instead of being compared with the initial zeros, so negative
  // values survive. This test needs the sizing to run before the child is stored.
  if (children.empty()) {
    height = up;
    depth = down;
  } else {
    height = std::max(height, up);
    depth = std::max(depth, down);
  }
}

void HorizontalView::add(int index, std::shared_ptr<View> child) {
  if (!child) return;
  grow(*child);
  View::add(index, std::move(child));
}

void HorizontalView::add(std::shared_ptr<View> child) {
  if (!child) return;
  grow(*child);
  pushChild(std::move(child));
}

void HorizontalView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  for (const auto& child : children) {
    child->draw(context, g, x, y + child->shift);
    x += child->width;
  }
}

std::pair<std::shared_ptr<HorizontalView>, std::shared_ptr<HorizontalView>> HorizontalView::split(
    int count, int skip) const {
  auto head = std::make_shared<HorizontalView>();
  auto tail = std::make_shared<HorizontalView>();
  head->shift = shift;
  tail->shift = shift;
  const int n = static_cast<int>(children.size());
  // The bound is inclusive, so the first row gets count + 1 children. They are shared with this
  // row, which stays unchanged.
  for (int i = 0; i <= count && i < n; ++i) head->add(children[static_cast<size_t>(i)]);
  for (int i = std::max(count + skip, 0); i < n; ++i) tail->add(children[static_cast<size_t>(i)]);
  for (int32_t d : breakPositions) {
    // With count 2 and skip 1 the second row starts at child 3, and a break at 5 becomes 5 - 2 - 1
    // = 2.
    if (d > count + 1) tail->breakPositions.push_back(d - count - 1);
  }
  return {head, tail};
}

std::shared_ptr<HorizontalView> makeHorizontalView() { return std::make_shared<HorizontalView>(); }

}  // namespace view
