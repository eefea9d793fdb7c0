#pragma once

#include <memory>

#include "tex/core/view/View.h"

namespace view {

// Base of the boxes that wrap exactly one child and change how it is drawn.
// The child is the only element of `children` (none for a null child); the
// add operations do nothing.
class DecorView : public View {
public:
  explicit DecorView(std::shared_ptr<View> child);

  int32_t lastFontId() const override;
  void add(int, std::shared_ptr<View>) override {}
  void add(std::shared_ptr<View>) override {}
  void append(std::shared_ptr<View>) override {}

  View* child() const { return children.empty() ? nullptr : children.front().get(); }
};

}  // namespace view
