/*
 * Keeps a non-null child as the sole list entry and forwards the font query to it.
 */
#include "tex/core/view/decor/DecorView.h"

namespace view {

DecorView::DecorView(std::shared_ptr<View> c) {
  if (c) children.push_back(std::move(c));
}

int32_t DecorView::lastFontId() const {
  const View* c = child();
  return c ? c->lastFontId() : -1;
}

}  // namespace view
