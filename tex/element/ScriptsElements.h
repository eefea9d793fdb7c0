#pragma once

#include "tex/element/Element.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"

namespace element {

// A base with a subscript and/or superscript placed by TeX's script rules, or
// stacked under and over it when the base asks for limits.
class ScriptsElement : public Element {
public:
  ScriptsElement(std::shared_ptr<Element> base, std::shared_ptr<Element> subscript,
                 std::shared_ptr<Element> superscript);
  // \prescript: with `alignLeft` false both scripts end at a common right edge.
  ScriptsElement(std::shared_ptr<Element> base, std::shared_ptr<Element> subscript,
                 std::shared_ptr<Element> superscript, bool alignLeft);

  uint8_t leftAtomType() const override;
  uint8_t rightAtomType() const override;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  std::shared_ptr<Element> subscript;
  std::shared_ptr<Element> superscript;
  uint8_t scriptAlignment = 0;  // 0 left, 1 right
  // The base is an operator's nucleus (see BigOperatorElement).
  bool operatorNucleus = false;
  SpaceElement scriptSpace{0.5f, 3, 0.0f, 3, 0.0f, 3};
};

// Scripts that arrive one at a time (primes, x²³, repeated ^ and _), collected in two rows.
class CumulativeScriptsElement : public Element {
public:
  CumulativeScriptsElement(std::shared_ptr<Element> base, std::shared_ptr<Element> subscript,
                           std::shared_ptr<Element> superscript);

  void addSubscript(std::shared_ptr<Element> e);
  void addSuperscript(std::shared_ptr<Element> e);
  std::shared_ptr<ScriptsElement> toScriptsElement() const;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> base;
  std::shared_ptr<RowElement> superscriptRow;
  std::shared_ptr<RowElement> subscriptRow;
};

// \sideset: scripts on both sides of a big operator.
class SideSetsElement : public Element {
public:
  SideSetsElement(std::shared_ptr<Element> base, std::shared_ptr<Element> leftScripts,
                  std::shared_ptr<Element> rightScripts);

  // Gives base-less script elements on either side an invisible stand-in of
  // the operator's size (left ones right-aligned); the change stays.
  void attachScripts(const view::View& operatorView, uint8_t standInType);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::shared_ptr<Element> leftScripts;
  std::shared_ptr<Element> rightScripts;
  std::shared_ptr<Element> base;
};

}  // namespace element
