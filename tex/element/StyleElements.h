#pragma once

#include "tex/element/Element.h"

// Elements that change how their content is set (style, font family and
// shape, text-style mapping, atom type) without adding ink of their own. A
// null base becomes a zero-size placeholder.

namespace element {

// Holds the one child of a style wrapper.
class StyleWrapper : public Element {
public:
  explicit StyleWrapper(std::shared_ptr<Element> base);

  std::shared_ptr<Element> base;
};

// Math inside text (\( \[): roman off, and never a larger style than `style`.
class MathElement : public StyleWrapper {
public:
  MathElement(std::shared_ptr<Element> base, uint8_t style);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  uint8_t style;
};

// \mathrm: the roman variants of the fonts.
class RomanElement : public StyleWrapper {
public:
  using StyleWrapper::StyleWrapper;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \text and \mbox: text, upright. Bold around it makes all of it bold
// (\textbf is \mathbf{\text{..}}), symbols too.
class TextModeElement : public RomanElement {
public:
  using RomanElement::RomanElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// Bold: as a math alphabet (\mathbf, \bf in math) the letters, digits and
// capital Greek only, else (\boldsymbol, bold text) every character.
class BoldElement : public StyleWrapper {
public:
  explicit BoldElement(std::shared_ptr<Element> base, bool alphabet = false);
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  bool alphabet = false;
};

// \mathit.
class ItElement : public StyleWrapper {
public:
  using StyleWrapper::StyleWrapper;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \mathsf: the sans-serif flag of the environment's font while the content is set.
class SsElement : public StyleWrapper {
public:
  using StyleWrapper::StyleWrapper;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \mathtt: the typewriter flag of the environment's font while the content is set.
class TtElement : public StyleWrapper {
public:
  using StyleWrapper::StyleWrapper;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \textsc: small capitals while the content is set.
class SmallCapElement : public StyleWrapper {
public:
  using StyleWrapper::StyleWrapper;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \displaystyle, \textstyle, \scriptstyle, \scriptscriptstyle.
class StyleElement : public StyleWrapper {
public:
  StyleElement(uint8_t style, std::shared_ptr<Element> base);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  uint8_t style;
};

// \mathbb, \mathcal, \mathfrak, ...: a text-style mapping for letters and digits.
class TextStyleElement : public StyleWrapper {
public:
  TextStyleElement(std::shared_ptr<Element> base, const std::string& textStyle);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  std::string textStyle;
};

// \mathrel, \mathbin, ...: the content as an atom of the given types.
class TypedElement : public StyleWrapper {
public:
  TypedElement(uint8_t leftType, uint8_t rightType, std::shared_ptr<Element> base);

  static constexpr uint8_t kKind = kKindTyped;
  uint8_t kinds() const override { return kKind; }

  uint8_t leftAtomType() const override { return leftType; }
  uint8_t rightAtomType() const override { return rightType; }
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  uint8_t leftType;
  uint8_t rightType;
};

}  // namespace element
