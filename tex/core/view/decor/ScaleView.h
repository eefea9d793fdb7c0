#pragma once

#include "tex/core/view/decor/DecorView.h"

namespace view {

// The child scaled by (sx, sy); a negative factor mirrors it within the same
// box, a non-finite factor counts as 1, a zero factor draws nothing.
class ScaleView : public DecorView {
public:
  ScaleView(std::shared_ptr<View> child, float sx, float sy);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  float sx;
  float sy;
};

}  // namespace view
