#pragma once

#include <cstdint>

#include "tex/core/view/decor/DecorView.h"

namespace view {

// Draws its child in a foreground colour over an optional background fill.
// Colours with alpha 0 count as not given.
class ColorView : public DecorView {
public:
  ColorView(std::shared_ptr<View> child, uint32_t foreground, uint32_t background);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  uint32_t foreground;
  uint32_t background;
};

// Fills the box with `background` (when given) and sets the foreground or
// keeps the current colour; returns the colour to restore.
int paintBackgroundAndSetColor(Graphics2D& g, const View& box, float x, float y, uint32_t foreground,
                               uint32_t background);

}  // namespace view
