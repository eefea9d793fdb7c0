/*
 * Gives a formula without content a view built from four zeros; this touches neither the context
 * nor the error flag.
 */
#include "tex/engine/EmptyElement.h"

#include "tex/core/view/StrutView.h"

namespace element {

std::shared_ptr<view::View> EmptyElement::createView(tex::TeXContext&, core::Environment&, bool&, std::string&) {
  return std::make_shared<view::StrutView>(0, 0, 0, 0);
}

std::shared_ptr<Element> EmptyElement::clone() const {
  // Fields are copied one by one, so a new one needs its line here.
  auto copy = std::make_shared<EmptyElement>();
  copy->type = type;
  copy->limits = limits;
  copy->alignment = alignment;
  return copy;
}

}  // namespace element

namespace tex {

std::shared_ptr<element::Element> makeEmptyElement() { return std::make_shared<element::EmptyElement>(); }

}  // namespace tex
