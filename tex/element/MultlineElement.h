#pragma once

#include "tex/element/Element.h"

namespace core {
class ArrayFormula;
}

namespace element {

// multline, gather and gathered: one line per row across the text width, or a
// one-column array when the render has no fixed width (always for gathered).
class MultlineElement : public Element {
public:
  enum Kind { kMultline = 0, kGather = 1, kGathered = 2 };

  MultlineElement(std::shared_ptr<core::ArrayFormula> formula, int kind, bool partial);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<core::ArrayFormula> formula;
  int kind = kMultline;
  bool partial = false;
};

}  // namespace element
