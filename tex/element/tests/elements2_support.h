#pragma once

// Helpers for the tests of the composite elements: find boxes in a result
// and read the font parameters the layout rules name.

#include <memory>

#include "element_test_support.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/VerticalView.h"

namespace elementtest {

// The first box of type T in a depth-first walk of the tree.
template <typename T>
const T* findView(const std::shared_ptr<view::View>& v) {
  if (!v) return nullptr;
  if (const auto* t = dynamic_cast<const T*>(v.get())) return t;
  for (const auto& c : v->children)
    if (const auto* t = findView<T>(c)) return t;
  return nullptr;
}

// Distance from the top of a column to the top of its child `index`.
inline float offsetInColumn(const view::View& column, size_t index) {
  float y = 0;
  for (size_t i = 0; i < index; ++i) y += column.children[i]->height + column.children[i]->depth;
  return y;
}

// The baseline of child `index` of a column, relative to the column's baseline (down positive).
inline float baselineInColumn(const view::View& column, size_t index) {
  return -column.height + offsetInColumn(column, index) + column.children[index]->height;
}

}  // namespace elementtest
