#pragma once

#include "tex/element/Element.h"

namespace element {

// \cancel, \bcancel, \xcancel: diagonal strokes over the child's box.
class CancelElement : public Element {
public:
  // 0 \cancel draws "/", 1 \bcancel draws "\", 2 \xcancel both.
  enum Kind { kCancel = 0, kBackCancel = 1, kCrossCancel = 2 };

  CancelElement(std::shared_ptr<Element> base, int kind);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  int32_t kind = kCancel;
};

}  // namespace element
