#pragma once

#include "tex/element/Element.h"
#include "tex/element/SpaceElements.h"

// Characters the built-in fonts lack as single glyphs, put together from
// glyphs, symbols, kerns and rules.

namespace element {

// A letter with a fixed capital or small form.
class LetterPairElement : public Element {
public:
  explicit LetterPairElement(bool capital) : capital(capital) { limits = kNoLimits; }
  bool capital;
};

// \IJ, \ij.
class IJElement : public LetterPairElement {
public:
  using LetterPairElement::LetterPairElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \Lcaron, \lcaron: the caron written as an apostrophe.
class LCaronElement : public LetterPairElement {
public:
  using LetterPairElement::LetterPairElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \TStroke, \tStroke.
class TStrokeElement : public LetterPairElement {
public:
  using LetterPairElement::LetterPairElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \tcaron.
class TCaronElement : public Element {
public:
  TCaronElement() { limits = kNoLimits; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// A mark set under or around a base.
class MarkedBaseElement : public Element {
public:
  explicit MarkedBaseElement(std::shared_ptr<Element> base);
  std::shared_ptr<Element> base;
};

// \c: a cedilla centred under the base.
class CedillaElement : public MarkedBaseElement {
public:
  using MarkedBaseElement::MarkedBaseElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \k: an ogonek under the base's right edge.
class OgonekElement : public MarkedBaseElement {
public:
  using MarkedBaseElement::MarkedBaseElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \textcircled: the base centred in a big circle.
class TextCircledElement : public MarkedBaseElement {
public:
  using MarkedBaseElement::MarkedBaseElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \vdots: three dots standing on the baseline.
class VdotsElement : public Element {
public:
  VdotsElement() { limits = kNoLimits; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \ddots: three dots falling from left to right across the width of \ldots.
class DdtosAtom : public Element {
public:
  DdtosAtom() { limits = kNoLimits; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \iddots: three dots rising from left to right.
class IddotsElement : public Element {
public:
  IddotsElement() { limits = kNoLimits; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \underscore and "_" in text: a rule on the baseline after a little space.
class UnderScoreElement : public Element {
public:
  UnderScoreElement();
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  SpaceElement ruleLength;
  SpaceElement leadingSpace;
};

}  // namespace element
