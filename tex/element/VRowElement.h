#pragma once

#include <vector>

#include "tex/element/Element.h"

namespace element {

class SpaceElement;

// A vertical list: rows stacked top first, optionally padded to a common
// width, raised as a whole, with a chosen row's baseline as its baseline.
class VRowElement : public Element {
public:
  VRowElement();
  // The rows of another vertical row (shared), or `e` as the only row.
  explicit VRowElement(std::shared_ptr<Element> e);

  void add(std::shared_ptr<Element> e);
  void prepend(std::shared_ptr<Element> e);
  // Raises the column by `amount` in `unit` (negative lowers it).
  void setRaise(int8_t unit, float amount);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  int8_t halign = -1;   // -1 as they are, 0 left, 1 right, 2 centre
  uint8_t valign = 2;   // 3 top row's baseline, 2 axis-centred, else bottom row's baseline
  std::vector<std::shared_ptr<Element>> rows;
  std::shared_ptr<SpaceElement> raise;
  bool addInterline = false;
};

}  // namespace element
