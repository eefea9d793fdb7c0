/*
 * Copies a glyph's font and metrics into a box and draws the glyph at the box's reference point,
 * scaled by its style factor. Drawing undoes its translation and scale but leaves the glyph's font
 * selected on the canvas, so a run in one font sets it once.
 */
#include "tex/core/view/CharView.h"

#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/graphics/Graphics2D.h"

namespace view {

CharView::CharView(const fontManager::Char& ch) : charFont(ch.charFont) {
  // Without metrics the box keeps zero dimensions and a factor of 1.
  if (const auto& m = ch.metrics) {
    width = m->width;
    height = m->height;
    depth = m->depth;
    sizeFactor = m->size;
    italic = m->italic;
  }
}

int32_t CharView::lastFontId() const { return charFont ? charFont->fontId : -1; }

void CharView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  if (!charFont) return;
  if (auto font = fontManager::fontById(charFont->fontId, context); font && font != g.getFont()) {
    g.setFont(std::move(font));
  }
  const float f = sizeFactor;
  if (f == 0) return;  // a zero style factor leaves nothing to draw
  g.translate(x, y);
  if (f != 1) g.scale(f, f);
  g.drawChar(static_cast<wchar_t>(charFont->c), 0, 0);
  // Undone in reverse order, because the offset was applied in unscaled units.
  if (f != 1) g.scale(1.0 / f, 1.0 / f);
  g.translate(-x, -y);
}

}  // namespace view
