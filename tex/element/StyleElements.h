#pragma once

#include "tex/element/Element.h"

// Elements that change how their content is set (style, font family and
// shape, text-style mapping, atom type) without adding ink of their own. A
// null base becomes a zero-size placeholder.

namespace fontManager {
class TeXFont;
}

namespace element {

// Holds the one child of a style wrapper.
class StyleWrapper : public Element {
public:
  explicit StyleWrapper(std::shared_ptr<Element> base);

  std::shared_ptr<Element> base;
};

// Math inside text (\( \[): roman off, and never a larger style than `style`.
// A display style makes it a display (amsmath's \if@display); inline math in
// text keeps what stands around it, as TeX's $ does, so \text{$a\pmod b$} in a
// display spaces \pmod as the display; elsewhere (a formula that is \( \))
// it is inline.
class MathElement : public StyleWrapper {
public:
  MathElement(std::shared_ptr<Element> base, uint8_t style, bool inText = false);

  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  uint8_t style;
  bool inText = false;
};

// \mathrm: the roman variants of the fonts. As a math alphabet (\mathrm, \rm
// in math) it replaces the alphabets around it, as FontSwitchElement does.
class RomanElement : public StyleWrapper {
public:
  explicit RomanElement(std::shared_ptr<Element> base, bool alphabet = false);
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  bool alphabet = false;
};

// \text and \mbox: text, upright, every character in the text font. In math
// inside text that is the font of the text around it; in a formula's own
// math the formula's font, which an alphabet around it changes (\textbf is
// \mathbf{\text{..}}); in text (`inMath` false) the font there.
class TextModeElement : public RomanElement {
public:
  explicit TextModeElement(std::shared_ptr<Element> base, bool inMath = true);
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;

  bool inMath = true;
};

// A font switch that in math is a math alphabet (\mathbf, \mathit, \mathsf,
// \mathtt, and \bf, \it, \sf, \tt there): it changes the letters, digits
// and capital Greek only, every other symbol keeping the font from outside
// the outermost alphabet. Otherwise (bold text, \boldsymbol) it changes every
// character. Either replaces a math alphabet around it, as in TeX.
class FontSwitchElement : public StyleWrapper {
public:
  explicit FontSwitchElement(std::shared_ptr<Element> base, bool alphabet = false);

  bool alphabet = false;
  // The argument form (\mathit{..}), which in text is \textit and the like
  // (\mathit{\text{..}}): there, in upright text, it ends in its last
  // glyph's italic correction, as LaTeX's text font commands do, unless a
  // full stop or comma follows (the row sets `beforeStop` while it lays the
  // element out).
  bool argumentForm = false;
  bool beforeStop = false;

protected:
  // The base laid out with a copy of the font that `adjust` changes.
  std::shared_ptr<view::View> layOutSwitched(const LayoutContext& ctx, core::Environment& env, bool& err,
                                             std::string& msg, void (*adjust)(fontManager::TeXFont&));
};

// Bold: \mathbf, \bf, \boldsymbol and bold text.
class BoldElement : public FontSwitchElement {
public:
  using FontSwitchElement::FontSwitchElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \mathit.
class ItElement : public FontSwitchElement {
public:
  using FontSwitchElement::FontSwitchElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \mathsf: the sans-serif variants of the fonts.
class SsElement : public FontSwitchElement {
public:
  using FontSwitchElement::FontSwitchElement;
  std::shared_ptr<view::View> createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                         std::string& msg) override;
  std::shared_ptr<Element> clone() const override;
};

// \mathtt: the typewriter variants of the fonts.
class TtElement : public FontSwitchElement {
public:
  using FontSwitchElement::FontSwitchElement;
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
