/*
 * Paints a box's background, switches the drawing colour, draws the child and then restores the
 * colour. The helper that does the first two steps also serves WrapperView; its caller must set
 * the returned colour again, or the foreground would leak into later boxes.
 */
#include "tex/core/view/decor/ColorView.h"

#include "tex/core/graphics/Graphics2D.h"

namespace view {

namespace {
bool hasAlpha(uint32_t argb) { return (argb >> 24) != 0; }
}  // namespace

int paintBackgroundAndSetColor(Graphics2D& g, const View& box, float x, float y, uint32_t foreground,
                               uint32_t background) {
  const int saved = g.getColor();
  if (hasAlpha(background)) {
    g.setColor(static_cast<int>(background));
    // y is the baseline and grows downward, so the fill starts at y - height.
    g.fillRect(x, y - box.height, box.width, box.height + box.depth);
  }
  // Set in either case, because the fill may have changed the colour.
  g.setColor(hasAlpha(foreground) ? static_cast<int>(foreground) : saved);
  return saved;
}

ColorView::ColorView(std::shared_ptr<View> c, uint32_t fg, uint32_t bg)
    : DecorView(std::move(c)), foreground(fg), background(bg) {
  if (const View* ch = child()) {
    width = ch->width;
    height = ch->height;
    depth = ch->depth;
    shift = ch->shift;
    alignment = ch->alignment;
  }
}

void ColorView::draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) {
  const int saved = paintBackgroundAndSetColor(g, *this, x, y, foreground, background);
  if (View* ch = child()) ch->draw(context, g, x, y);
  g.setColor(saved);
}

}  // namespace view
