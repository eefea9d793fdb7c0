#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tex/core/view/View.h"

namespace view {

// A filled bar as thick as the box is high, drawn `raise` above the baseline.
// A colour with alpha 0 draws in the current colour.
class RuleView : public View {
public:
  RuleView(float height, float width, float raise, uint32_t color, bool raiseAsShift);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  uint32_t color;
  float raise;
};

// Line segments (x1, y1, x2, y2 per segment) relative to the box's top-left
// corner; the builder sets the box's size.
class LineView : public View {
public:
  LineView(std::vector<float> points, float strokeWidth, bool& error, std::string& message);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  std::vector<float> points;
  float strokeWidth;
};

}  // namespace view
