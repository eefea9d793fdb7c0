/*
 * Gives the empty element and the cell option the same layout result, a newly made strut of size
 * zero, so that a parent gets a real box and not the null that signals failure.
 */
#include "tex/element/Element.h"

#include "tex/core/view/StrutView.h"

namespace element {

std::shared_ptr<view::View> EmptyElement::emptyView() { return std::make_shared<view::StrutView>(0, 0, 0, 0); }

std::shared_ptr<view::View> EmptyElement::createView(const LayoutContext&, core::Environment&, bool&,
                                                     std::string&) {
  return emptyView();
}

std::shared_ptr<Element> EmptyElement::clone() const { return std::make_shared<EmptyElement>(*this); }

std::shared_ptr<view::View> CellSpecifier::createView(const LayoutContext&, core::Environment&, bool&,
                                                      std::string&) {
  return EmptyElement::emptyView();
}

}  // namespace element
