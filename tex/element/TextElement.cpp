/*
 * Turns a run of text into a single TextView, taking its size from the environment's style at
 * layout time. With font names and a DefaultTeXFont at hand, that font's flags pick family and
 * style; otherwise the element's own `fontStyle` is used with a null family.
 */
#include "tex/element/TextElement.h"

#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/graphics/Font_cairo.h"
#include "tex/core/view/TextView.h"

namespace element {

namespace {

constexpr float kLayoutSize = 10;

// The result is a reference, so the fallback must be static; a local record would dangle.
const tex::TextFontRecord& recordOf(const LayoutContext& ctx) {
  static const tex::TextFontRecord none;
  return ctx.textFont ? *ctx.textFont : none;
}

}  // namespace

TextElement::TextElement(std::wstring text, std::shared_ptr<core::FontInfos> font)
    : text(std::move(text)), font(std::move(font)) {}

TextElement::TextElement(std::wstring text, int32_t fontStyle) : text(std::move(text)), fontStyle(fontStyle) {}

std::shared_ptr<view::View> TextElement::createView(const LayoutContext& ctx, core::Environment& env, bool&,
                                                    std::string&) {
  const float size = fontManager::DefaultTeXFont::styleFactor(static_cast<int8_t>(env.style));
  const auto* texFont = dynamic_cast<const fontManager::DefaultTeXFont*>(env.font.get());
  // The cast also gives null for a missing environment font, so that case ends here too.
  if (!font || !texFont) return std::make_shared<view::TextView>(recordOf(ctx), text, fontStyle, size, nullptr);

  // The family of the TeX font's current shape, else the other one.
  const auto& preferred = texFont->ss ? font->sansSerif : font->serif;
  const auto& other = texFont->ss ? font->serif : font->sansSerif;
  const auto family = Font_cairo::create(preferred.empty() ? other : preferred, kPlain, kLayoutSize);
  // The flags add up to the FontStyle values: bold and italic give 1 + 2 = 3, kBoldItalic.
  const int style = (texFont->bold ? kBold : 0) + (texFont->it ? kItalic : 0);
  return std::make_shared<view::TextView>(recordOf(ctx), text, style, size, family);
}

std::shared_ptr<Element> TextElement::clone() const { return std::make_shared<TextElement>(*this); }

}  // namespace element
