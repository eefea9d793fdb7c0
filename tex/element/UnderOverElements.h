#pragma once

#include "tex/element/CharElements.h"
#include "tex/element/Element.h"
#include "tex/element/SpaceElements.h"

namespace element {

// Material stacked under and/or over a base, each centred on the widest
// (\overset, \underset, \stackrel, stacked limits). The result keeps the base's baseline.
class UnderOverElement : public Element {
public:
  // One side only: over when `over`, else under.
  UnderOverElement(std::shared_ptr<Element> base, std::shared_ptr<Element> script, int8_t unit, float space,
                   bool small, bool over);
  UnderOverElement(std::shared_ptr<Element> base, std::shared_ptr<Element> underScript, int8_t underUnit,
                   float underSpace, bool underSmall, std::shared_ptr<Element> overScript, int8_t overUnit,
                   float overSpace, bool overSmall);

  uint8_t leftAtomType() const override;
  uint8_t rightAtomType() const override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  std::shared_ptr<Element> underScript;
  std::shared_ptr<Element> overScript;
  float underSpace = 0;
  float overSpace = 0;
  int8_t underUnit = 0;
  int8_t overUnit = 0;
  bool underSmall = false;
  bool overSmall = false;
};

// A horizontal brace, bracket or parenthesis as wide as the base, over or
// under it, with an optional script beyond it (\overbrace, \underbrace, ...).
class OverUnderDelimiterElement : public Element {
public:
  OverUnderDelimiterElement(std::shared_ptr<Element> base, std::shared_ptr<Element> script,
                            std::shared_ptr<SymbolElement> delimiter, int8_t unit, float kern, bool over);

  void setScript(std::shared_ptr<Element> s) { script = std::move(s); }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  std::shared_ptr<Element> script;
  std::shared_ptr<SymbolElement> delimiter;
  SpaceElement kern;
  bool over;
};

}  // namespace element
