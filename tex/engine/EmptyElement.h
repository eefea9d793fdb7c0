#pragma once

#include <memory>

#include "tex/engine/ElementView.h"

namespace element {

// The element of a formula without content: a box of no size.
class EmptyElement : public tex::ContextElement {
public:
  std::shared_ptr<view::View> createView(tex::TeXContext& context, core::Environment& env, bool& error,
                                         std::string& message) override;
  std::shared_ptr<Element> clone() const override;
};

}  // namespace element

namespace tex {

std::shared_ptr<element::Element> makeEmptyElement();

}  // namespace tex
