#pragma once

// Looking into the elements that handlers build.

#include <memory>
#include <vector>

#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"

namespace parsertest {

template <class T>
std::shared_ptr<T> as(const std::shared_ptr<element::Element>& e) {
  return std::dynamic_pointer_cast<T>(e);
}

// The elements of a row without its break marks; any other element alone.
inline std::vector<std::shared_ptr<element::Element>> parts(const std::shared_ptr<element::Element>& e) {
  auto row = as<element::RowElement>(e);
  if (!row) return {e};
  std::vector<std::shared_ptr<element::Element>> out;
  for (const auto& c : row->children) {
    if (!as<element::BreakMarkElement>(c)) out.push_back(c);
  }
  return out;
}

}  // namespace parsertest
