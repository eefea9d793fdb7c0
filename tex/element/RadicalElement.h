#pragma once

#include "tex/element/Element.h"

namespace element {

// \sqrt with an optional index: a radical sign of the needed size, a rule over
// the radicand and the index tucked into the sign.
class NthRoot : public Element {
public:
  // A null radicand or index lays out as nothing.
  NthRoot(std::shared_ptr<Element> radicand, std::shared_ptr<Element> index);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::string radicalSymbol = "sqrt";
  float indexRaise = 0.55f;
  std::shared_ptr<Element> radicand;
  std::shared_ptr<Element> rootIndex;
};

}  // namespace element
