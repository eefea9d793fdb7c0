#pragma once

#include "tex/element/Element.h"

namespace element {

// An arrow as wide as its base, over or under it (\overrightarrow, \underleftarrow, ...).
class UnderOverArrowElement : public Element {
public:
  UnderOverArrowElement(std::shared_ptr<Element> base, bool left, bool over);
  // A left-right arrow.
  UnderOverArrowElement(std::shared_ptr<Element> base, bool over);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  bool over;
  bool left = false;
  bool doubleHeaded = false;
};

// \xleftarrow[below]{above}, \xrightarrow: an arrow as wide as its wider label plus margins.
class XArrowElement : public Element {
public:
  XArrowElement(std::shared_ptr<Element> overLabel, std::shared_ptr<Element> underLabel, bool left);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> overLabel;
  std::shared_ptr<Element> underLabel;
  bool left;
};

}  // namespace element
