/*
 * Holds the child list that rows and columns build on. The functions here change only the list and
 * leave the dimensions to subclasses, which can therefore use them to place a box without
 * resizing.
 */
#include "tex/core/view/View.h"

#include <algorithm>

namespace view {

int32_t View::lastFontId() const {
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!*it) continue;
    const int32_t id = (*it)->lastFontId();
    // A child without characters reports -1, and the search goes on to the one before it.
    if (id != -1) return id;
  }
  return -1;
}

void View::add(int index, std::shared_ptr<View> child) {
  if (!child || index < 0) return;
  // An index past the end is clamped, so 9 in a list of three appends.
  const auto at = std::min(static_cast<size_t>(index), children.size());
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
}

void View::add(std::shared_ptr<View> child) {
  if (child) children.push_back(std::move(child));
}

// Null must be ruled out by the caller, as there is no check here.
void View::pushChild(std::shared_ptr<View> child) {
  if (children.capacity() == 0) children.reserve(4);
  children.push_back(std::move(child));
}

void View::append(std::shared_ptr<View> child) {
  if (child) children.push_back(std::move(child));
}

}  // namespace view
