/*
 * Lays out a text run with a font and derives the box's dimensions from the layout's bounds,
 * scaled from size 10 to the requested size. Drawing applies the same scale to the layout and then
 * undoes it.
 */
#include "tex/core/view/TextView.h"

#include "tex/core/graphics/Font_cairo.h"
#include "tex/core/graphics/Graphics2D.h"
#include "tex/core/graphics/TextLayout_cairo.h"

namespace tex {

void TextFontRecord::setTextFont(const std::string& family) { font = Font_cairo::create(family, 0, 10); }

}  // namespace tex

namespace view {

TextView::TextView(const tex::TextFontRecord& record, const std::wstring& text, int style, float textSize,
                   std::shared_ptr<Font> font)
    : size(textSize) {
  if (!font) font = record.font;
  if (font) font = font->deriveFont(style);
  if (!font) return;
  layout = TextLayout_cairo::create(text, font, record.renderMode);
  if (!layout) return;
  const Rect b = layout->getBounds();
  // Bounds have y downwards from the baseline: with b.y -8, b.height 10 and size 5 the height is 4
  // and the depth 5 - 4 = 1.
  height = static_cast<float>(-b.y * size / 10);
  depth = static_cast<float>(size * b.height / 10) - height;
  width = static_cast<float>((b.x + b.width + 0.4) * size / 10);
}

void TextView::draw(const tex::TeXContext*, Graphics2D& g, float x, float y) {
  // A zero size would make the inverse scale below divide by zero.
  if (!layout || size == 0) return;
  g.translate(x, y);
  const float f = size * 0.1f;
  g.scale(f, f);
  layout->draw(g, 0, 0);
  g.scale(10 / size, 10 / size);
  g.translate(-x, -y);
}

}  // namespace view
