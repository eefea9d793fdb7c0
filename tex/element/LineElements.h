#pragma once

#include "tex/element/Element.h"

// Rules over, under and through a formula, with TeX's clearances: three rule
// thicknesses between base and rule and one of blank beyond it.

namespace element {

class LinedElement : public Element {
public:
  explicit LinedElement(std::shared_ptr<Element> base);
  std::shared_ptr<Element> base;
};

// \overline: the base in cramped style under a rule.
class OverlinedElement : public LinedElement {
public:
  using LinedElement::LinedElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \underline.
class UnderlinedElement : public LinedElement {
public:
  using LinedElement::LinedElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \st: a rule whose top edge lies on the math axis.
class StrikeThroughElement : public LinedElement {
public:
  using LinedElement::LinedElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

}  // namespace element
