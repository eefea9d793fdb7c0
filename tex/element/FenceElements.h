#pragma once

#include <vector>

#include "tex/element/CharElements.h"
#include "tex/element/Element.h"

namespace view {
class View;
}

namespace element {

// Stands in the content of a fence for \middle; the fence gives it its view.
class MiddleElement : public Element {
public:
  explicit MiddleElement(std::shared_ptr<Element> delimiter);
  static constexpr uint8_t kKind = kKindMiddle;
  uint8_t kinds() const override { return kKind; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> delimiter;
  std::shared_ptr<view::View> view;
};

// \left ... \middle ... \right: delimiters of one size fitted to the content
// around the math axis (TeX's delimiter factor 901 and shortfall 5 bp).
class FencedElement : public Element {
public:
  FencedElement(std::shared_ptr<Element> base, std::shared_ptr<SymbolElement> left,
                std::shared_ptr<SymbolElement> right);
  FencedElement(std::shared_ptr<Element> base, std::shared_ptr<SymbolElement> left,
                std::vector<std::shared_ptr<MiddleElement>> middles, std::shared_ptr<SymbolElement> right);

  uint8_t leftAtomType() const override { return kAtomInner; }
  uint8_t rightAtomType() const override { return kAtomInner; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  int32_t delimiterFactor = 901;
  float delimiterShortfall = 5.0f;
  // The delimiters of a generalized fraction (\binom, \genfrac): at least
  // delim1 (display) or delim2 tall whatever the content, set close to it.
  bool fractionDelimiters = false;
  std::shared_ptr<Element> base;
  std::shared_ptr<SymbolElement> left;
  std::shared_ptr<SymbolElement> right;
  std::vector<std::shared_ptr<MiddleElement>> middles;
  // A side written "." (no delimiter) keeps TeX's \nulldelimiterspace.
  bool nullLeft = false;
  bool nullRight = false;
};

// \big, \Big, \bigg, \Bigg (size 1 to 4) and their left and right forms.
class BigDelimiterElement : public Element {
public:
  BigDelimiterElement(std::shared_ptr<SymbolElement> delimiter, int32_t size);
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<SymbolElement> delimiter;
  int32_t size;
};

}  // namespace element
