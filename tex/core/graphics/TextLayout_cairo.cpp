/*
 * Binds a string to a font and shapes it on first need; bounds, drawing and outline all read that
 * one shaped result, so they agree with each other. The text is converted to UTF-8 once, at
 * creation, and the render mode affects drawing only.
 */
#include "tex/core/graphics/TextLayout_cairo.h"

#include "tex/core/graphics/Font_cairo.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/graphics/TextDrawing.h"
#include "tex/core/graphics/TextToPath.h"
#include "tex/core/utils/Utf.h"

std::shared_ptr<TextLayout> TextLayout_cairo::create(const std::wstring& text, const std::shared_ptr<Font>& font,
                                                     int renderMode) {
  const auto* f = dynamic_cast<const Font_cairo*>(font.get());
  if (f == nullptr)
    return nullptr;
  return std::make_shared<TextLayout_cairo>(f->font(), wideToUtf8(text), renderMode);
}

TextLayout_cairo::TextLayout_cairo(gfx::Font font, std::string utf8, int renderMode)
    : font_(std::move(font)), text_(std::move(utf8)), mode_(renderMode) {}

const gfx::ShapedText& TextLayout_cairo::shaped() const {
  // Shaping is put off until first use, and call_once lets several threads ask for it at once. If
  // shaping throws, the flag stays unset and the next call tries again.
  std::call_once(shapedOnce_, [this] { shaped_ = gfx::Shaper::shape(text_, font_); });
  return shaped_;
}

Rect TextLayout_cairo::getBounds() const {
  const gfx::RectF b = shaped().inkBounds();
  return {b.left, b.top, b.width(), b.height()};
}

void TextLayout_cairo::draw(Graphics2D& g, double x, double y) {
  auto* cg = dynamic_cast<Graphics2D_cairo*>(&g);
  if (cg == nullptr || cg->canvas() == nullptr)
    return;
  // The copy keeps the switch to fill and mode 2's alpha change away from the context's own paint.
  gfx::Paint paint = cg->paint();
  paint.setStyle(gfx::PaintStyle::Fill);
  drawTextInMode(*cg->canvas(), paint, shaped(), static_cast<float>(x), static_cast<float>(y), mode_);
}

bool TextLayout_cairo::outlineSvg(std::string& out) const {
  const gfx::Path path = shapedTextToPath(shaped(), 0, 0);
  std::string svg = path.toSvg();
  // On this path the caller's string is left as it was.
  if (svg.empty())
    return false;
  out = std::move(svg);
  return true;
}
