#pragma once

#include "tex/element/Element.h"

namespace element {

// A big operator with limits: stacked under and over it in display styles
// (TeX's bigopspacing rules), set as scripts otherwise.
class BigOperatorElement : public Element {
public:
  BigOperatorElement(std::shared_ptr<Element> base, std::shared_ptr<Element> lowerLimit,
                     std::shared_ptr<Element> upperLimit);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  // The limits stacked under and over the base in the current style, as TeX
  // does for an operator with \limits in any style.
  std::shared_ptr<view::View> limitsView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg);

  std::shared_ptr<Element> lowerLimit;
  std::shared_ptr<Element> upperLimit;
  std::shared_ptr<Element> base;
  // The base is an operator's nucleus (\mathop's content, \stackrel's base):
  // one character there is centred on the axis, as TeX centres it.
  bool operatorNucleus = false;

private:
  std::shared_ptr<view::View> sideSetView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                          std::string& msg);
  // Stacks the limits around the operator row; `centre` is the operator's middle
  // in the row, or negative to centre everything on the widest part.
  std::shared_ptr<view::View> stack(std::shared_ptr<view::View> op, float italic, float centre,
                                    const LayoutContext& ctx, core::Environment& env, bool& err, std::string& msg);
};

}  // namespace element
