#pragma once

#include "tex/element/Element.h"

namespace element {

// A numerator over a denominator, with a rule of the font's default or an
// explicit thickness, or without a rule (\frac, \over, \atop, \above, \cfrac, \genfrac).
class FractionElement : public Element {
public:
  // With a rule of the default thickness, or none.
  FractionElement(std::shared_ptr<Element> numerator, std::shared_ptr<Element> denominator, bool rule);
  // With an explicit rule thickness.
  FractionElement(std::shared_ptr<Element> numerator, std::shared_ptr<Element> denominator, uint8_t unit,
                  float thickness);
  // As the first form, with the placement of the narrower part (0 left, 1 right, other values centre).
  FractionElement(std::shared_ptr<Element> numerator, std::shared_ptr<Element> denominator, bool rule,
                  uint8_t numeratorAlignment, uint8_t denominatorAlignment);
  FractionElement(std::shared_ptr<Element> numerator, std::shared_ptr<Element> denominator, bool explicitThickness,
                  uint8_t unit, float thickness);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  bool sideSpace = true;
  // With sideSpace: the space after the fraction too (\cfrac cancels it).
  bool closingSideSpace = true;
  // The numerator holds a strut of the text size (\cfrac).
  bool numeratorStrut = false;
  bool explicitThickness = false;
  uint8_t thicknessUnit = 2;
  uint8_t numeratorAlignment = 2;
  uint8_t denominatorAlignment = 2;
  std::shared_ptr<Element> numerator;
  std::shared_ptr<Element> denominator;
  float thickness = 0;
};

}  // namespace element
