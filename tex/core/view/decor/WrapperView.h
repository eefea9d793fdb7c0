#pragma once

#include <cstdint>

#include "tex/core/view/decor/DecorView.h"

namespace view {

// An array cell: a box of given size holding the child at a left inset, with
// optional foreground and background colours.
class WrapperView : public DecorView {
public:
  WrapperView(std::shared_ptr<View> child, float width, float height, float depth, int8_t alignment);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;
  void addInsets(float left, float top, float right, float bottom);

  float leftInset = 0;
  uint32_t foreground = 0;
  uint32_t background = 0;
};

}  // namespace view
