#include "tex/element/StyleElements.h"

#include <algorithm>

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/TeXFont.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/element/LayoutSupport.h"
#include "tex/element/RowElement.h"
#include "tex/element/SpaceElements.h"

namespace element {

namespace {

// Lays `base` out in a new environment with a copy of `from` (the font of
// `env` when null), changed by `adjust`; the caller's font and environment
// stay as they were.
template <typename Adjust>
std::shared_ptr<view::View> withFontCopy(const std::shared_ptr<Element>& base, const LayoutContext& ctx,
                                         core::Environment& env, bool& err, std::string& msg,
                                         const std::shared_ptr<fontManager::TeXFont>& from, Adjust adjust) {
  const auto& start = from ? from : env.font;
  if (!start) {
    err = true;
    return nullptr;
  }
  auto font = start->copy();
  if (!font) {
    err = true;
    return nullptr;
  }
  auto derived = env.copyWithFont(font);
  if (!derived || !derived->font) {
    err = true;
    return nullptr;
  }
  adjust(*font, *derived);
  return base->createView(ctx, *derived, err, msg);
}

// Lays `base` out with one field of `env` (or of its font) set to `value`,
// and restores the field afterwards.
template <typename T, typename Get, typename Set>
std::shared_ptr<view::View> withSetting(const std::shared_ptr<Element>& base, const LayoutContext& ctx,
                                        core::Environment& env, bool& err, std::string& msg, T value, Get get,
                                        Set set) {
  const T saved = get();
  set(value);
  auto v = base->createView(ctx, env, err, msg);
  set(saved);
  if (!err && !v) err = true;
  return err ? nullptr : v;
}

std::shared_ptr<view::View> failed(bool& err) {
  err = true;
  return nullptr;
}

constexpr float kNegligible = 1e-7f;

// Whether a row ends in blanks typed in text ("\textit{f }"), which LaTeX
// takes off to put the italic correction before them, unlike a kern.
bool endsInTypedBlanks(const Element& e) {
  const Element* at = &e;
  for (int depth = 0; depth < 32; ++depth) {
    if (const auto* wrapper = dynamic_cast<const StyleWrapper*>(at)) {
      at = wrapper->base.get();
      if (!at)
        return false;
      continue;
    }
    const auto* row = kindCast<RowElement>(at);
    if (!row)
      return false;
    bool blank = false;
    for (auto c = row->children.rbegin(); c != row->children.rend(); ++c) {
      if (kindCast<BreakMarkElement>(c->get()))
        continue;
      const auto* space = kindCast<SpaceElement>(c->get());
      // A blank, or the wider space after a sentence's end that follows one.
      if (space && (space->ofText || !space->named)) {
        blank = blank || space->ofText;
        continue;
      }
      return blank && !space;
    }
    return false;
  }
  return false;
}

// The glyph that ends a laid-out row, through rows ending in it; null when a
// kern or anything but a glyph ends it. Empty boxes (break marks) are passed
// over, and every space with `overSpaces`.
view::CharView* lastGlyph(view::View& v, bool overSpaces) {
  view::View* at = &v;
  for (int depth = 0; depth < 32; ++depth) {
    if (auto* glyph = at->asCharView())
      return glyph;
    if (!dynamic_cast<view::HorizontalView*>(at))
      return nullptr;
    const auto& children = at->children;
    const auto last = std::find_if(children.rbegin(), children.rend(), [&](const auto& c) {
      return c && !(c->isSpace() && (overSpaces || (c->width == 0 && c->height == 0 && c->depth == 0)));
    });
    if (last == children.rend())
      return nullptr;
    at = last->get();
  }
  return nullptr;
}

std::shared_ptr<view::View> nullAsFailure(std::shared_ptr<view::View> v, bool& err) {
  if (!v) err = true;
  return err ? nullptr : v;
}

}  // namespace

StyleWrapper::StyleWrapper(std::shared_ptr<Element> base) : base(orPlaceholder(std::move(base))) {}

// --- MathElement ---

MathElement::MathElement(std::shared_ptr<Element> base, uint8_t style, bool inText)
    : StyleWrapper(std::move(base)), style(style), inText(inText) {}

std::shared_ptr<view::View> MathElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                    std::string& msg) {
  if (!base) return failed(err);
  // Math inside text goes back to the math font outside the text: neither a
  // text font (\textbf{$x$} is not bold) nor a math alphabet reaches it.
  auto textFont = env.inText ? env.font : nullptr;
  const auto& from = env.inText ? env.otherModeFont : nullptr;
  auto v = withFontCopy(base, ctx, env, err, msg, from, [&](fontManager::TeXFont& f, core::Environment& e) {
    f.setRoman(false);
    e.inText = false;
    if (textFont) {
      e.symbolFont = nullptr;
      e.otherModeFont = std::move(textFont);
    }
    // Towards smaller styles only.
    if (e.style < style)
      e.style = style;
    if (style <= core::kStyleDisplayCramped)
      e.display = true;
    else if (!inText)
      e.display = false;
  });
  return nullAsFailure(std::move(v), err);
}

std::shared_ptr<Element> MathElement::clone() const { return std::make_shared<MathElement>(*this); }

// --- RomanElement ---

RomanElement::RomanElement(std::shared_ptr<Element> base, bool alphabet)
    : StyleWrapper(std::move(base)), alphabet(alphabet) {}

std::shared_ptr<view::View> RomanElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  if (!base) return failed(err);
  // As a math alphabet it replaces any around it, as the others do.
  auto outside = alphabet ? env.fontOfSymbols() : nullptr;
  return withFontCopy(base, ctx, env, err, msg, outside, [&](fontManager::TeXFont& f, core::Environment& e) {
    f.setRoman(true);
    if (outside) {
      e.symbolFont = outside;
      e.textStyle.clear();
    }
  });
}

std::shared_ptr<Element> RomanElement::clone() const { return std::make_shared<RomanElement>(*this); }

// --- TextModeElement ---

TextModeElement::TextModeElement(std::shared_ptr<Element> base, bool inMath)
    : RomanElement(std::move(base)), inMath(inMath) {}

std::shared_ptr<view::View> TextModeElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                        std::string& msg) {
  if (!base)
    return failed(err);
  // In math inside text: the font of that text. In a formula's own math: its
  // font with the alphabet around it (\textbf is \mathbf{\text{..}}). Math
  // inside this text goes back to the formula's font without any alphabet.
  // The parser reads the argument of \mathbf and the like as math even in
  // text: the layout knows which it is.
  const bool math = inMath && !env.inText;
  auto mathFont = math ? env.fontOfSymbols() : nullptr;
  const auto& from = math ? env.otherModeFont : nullptr;
  return withFontCopy(base, ctx, env, err, msg, from, [&](fontManager::TeXFont& f, core::Environment& e) {
    f.setRoman(true);
    e.symbolFont = nullptr;
    e.inText = true;
    if (mathFont)
      e.otherModeFont = std::move(mathFont);
  });
}

std::shared_ptr<Element> TextModeElement::clone() const { return std::make_shared<TextModeElement>(*this); }

// --- FontSwitchElement and the switches ---

FontSwitchElement::FontSwitchElement(std::shared_ptr<Element> base, bool alphabet)
    : StyleWrapper(std::move(base)), alphabet(alphabet) {}

std::shared_ptr<view::View> FontSwitchElement::layOutSwitched(const LayoutContext& ctx, core::Environment& env,
                                                              bool& err, std::string& msg,
                                                              void (*adjust)(fontManager::TeXFont&)) {
  if (!base)
    return failed(err);
  // A switch replaces any math alphabet around it (\mathbf{\mathsf{x}} is
  // sans, not bold sans; \boldsymbol sets its argument apart, so
  // \mathsf{\boldsymbol{x}} is bold math italic), and under an alphabet
  // symbols keep the font from outside the outermost one; \boldsymbol and a
  // switch in text change every character.
  const auto& from = env.fontOfSymbols();
  auto outside = alphabet ? from : nullptr;
  const bool corrected = argumentForm && !beforeStop && env.inText && from && !from->getIt();
  auto v = withFontCopy(base, ctx, env, err, msg, from, [&](fontManager::TeXFont& f, core::Environment& e) {
    adjust(f);
    e.symbolFont = std::move(outside);
    e.textStyle.clear();
  });
  if (!v || err || !corrected)
    return nullAsFailure(std::move(v), err);
  auto* glyph = lastGlyph(*v, endsInTypedBlanks(*base));
  if (!glyph || glyph->italic <= kNegligible)
    return v;
  auto row = std::make_shared<view::HorizontalView>();
  row->add(std::move(v));
  row->add(std::make_shared<view::StrutView>(glyph->italic, 0, 0, 0));
  glyph->italic = 0;
  return row;
}

std::shared_ptr<view::View> BoldElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                    std::string& msg) {
  return layOutSwitched(ctx, env, err, msg, [](fontManager::TeXFont& f) { f.setBold(true); });
}

std::shared_ptr<Element> BoldElement::clone() const { return std::make_shared<BoldElement>(*this); }

std::shared_ptr<view::View> ItElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                  std::string& msg) {
  return layOutSwitched(ctx, env, err, msg, [](fontManager::TeXFont& f) { f.setIt(true); });
}

std::shared_ptr<Element> ItElement::clone() const { return std::make_shared<ItElement>(*this); }

std::shared_ptr<view::View> SsElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                  std::string& msg) {
  return layOutSwitched(ctx, env, err, msg, [](fontManager::TeXFont& f) { f.setSs(true); });
}

std::shared_ptr<Element> SsElement::clone() const { return std::make_shared<SsElement>(*this); }

std::shared_ptr<view::View> TtElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                  std::string& msg) {
  return layOutSwitched(ctx, env, err, msg, [](fontManager::TeXFont& f) { f.setTt(true); });
}

std::shared_ptr<Element> TtElement::clone() const { return std::make_shared<TtElement>(*this); }

// --- SmallCapElement ---

std::shared_ptr<view::View> SmallCapElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                        std::string& msg) {
  if (!base) return failed(err);
  return withSetting(
      base, ctx, env, err, msg, true, [&] { return env.smallCap; }, [&](bool b) { env.smallCap = b; });
}

std::shared_ptr<Element> SmallCapElement::clone() const { return std::make_shared<SmallCapElement>(*this); }

// --- StyleElement ---

StyleElement::StyleElement(uint8_t style, std::shared_ptr<Element> base) : StyleWrapper(std::move(base)), style(style) {}

std::shared_ptr<view::View> StyleElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  if (!base) return failed(err);
  return withSetting(
      base, ctx, env, err, msg, style, [&] { return env.style; }, [&](uint8_t s) { env.style = s; });
}

std::shared_ptr<Element> StyleElement::clone() const { return std::make_shared<StyleElement>(*this); }

// --- TextStyleElement ---

TextStyleElement::TextStyleElement(std::shared_ptr<Element> base, const std::string& textStyle)
    : StyleWrapper(std::move(base)), textStyle(textStyle) {}

std::shared_ptr<view::View> TextStyleElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                         std::string& msg) {
  if (!base) return failed(err);
  // Under another alphabet it starts from the font outside that one
  // (\mathbf{\mathcal{A}} is not bold).
  if (env.symbolFont && env.symbolFont != env.font) {
    return withFontCopy(base, ctx, env, err, msg, env.symbolFont,
                        [&](fontManager::TeXFont&, core::Environment& e) { e.textStyle = textStyle; });
  }
  return withSetting(
      base, ctx, env, err, msg, textStyle, [&] { return env.textStyle; },
      [&](const std::string& s) { env.textStyle = s; });
}

std::shared_ptr<Element> TextStyleElement::clone() const { return std::make_shared<TextStyleElement>(*this); }

// --- TypedElement ---

TypedElement::TypedElement(uint8_t leftType, uint8_t rightType, std::shared_ptr<Element> base)
    : StyleWrapper(std::move(base)), leftType(leftType), rightType(rightType) {}

std::shared_ptr<view::View> TypedElement::createView(const LayoutContext& ctx, core::Environment& env, bool& err,
                                                     std::string& msg) {
  if (!base) return failed(err);
  // \mathop{A}: TeX centres an operator of one character on the axis.
  Element* character = leftType == kAtomLargeOperator && rightType == kAtomLargeOperator && env.font
                           ? operatorCharacterOf(*base)
                           : nullptr;
  if (!character)
    return base->createView(ctx, env, err, msg);
  auto glyph = character->createView(ctx, env, err, msg);
  if (err || !glyph)
    return glyph;
  float italic = 0;
  return centredOperatorCharacter(glyph, true, env.font->getAxisHeight(static_cast<int8_t>(env.style), ctx.context),
                                  italic);
}

std::shared_ptr<Element> TypedElement::clone() const { return std::make_shared<TypedElement>(*this); }

}  // namespace element
