#pragma once

#include "tex/element/Element.h"

// Frames around a formula: \fbox, \boxed, \colorbox, \fcolorbox, \doublebox,
// \shadowbox and \ovalbox.

namespace element {

class FBoxElement : public Element {
public:
  // Colours are ARGB; a background with alpha 0 means no fill, and the frame
  // colour is used only with a background.
  FBoxElement(std::shared_ptr<Element> base, uint32_t background = 0, uint32_t frameColour = 0);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  // TeX's \fboxsep (3pt) and \fboxrule (0.4pt) at its 10pt text size, in em of
  // the text size whatever the style: a frame is text-mode material, and it
  // grows with the formula. A \colorbox has no rule (`ruled` false), only the fill.
  float space = 0.3f;
  float rule = 0.04f;
  bool ruled = true;
  std::shared_ptr<Element> base;
  uint32_t background = 0;
  uint32_t frameColour = 0;
};

// \doublebox: a thin inner and a thick outer frame.
class DoubleFramedElement : public FBoxElement {
public:
  using FBoxElement::FBoxElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \shadowbox: a frame with a shadow along its bottom and right edges.
class ShadowElement : public FBoxElement {
public:
  using FBoxElement::FBoxElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \ovalbox: a frame with rounded corners.
class OvalElement : public FBoxElement {
public:
  using FBoxElement::FBoxElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// The oval corner settings shared by every later oval (\cornersize).
struct OvalCorners {
  float factor = 0.5f;
  float diameter = 0;
};
OvalCorners& ovalCorners();
// \cornersize{x}: the factor x when 0 < x <= 0.5, else 0.5; the diameter 0.
void setCornerSize(float x);

}  // namespace element
