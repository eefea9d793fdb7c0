#pragma once

#include <cstdint>

#include "tex/core/view/decor/DecorView.h"

namespace view {

// A frame of `thickness` around the child at a distance of `space`.
class FramedView : public DecorView {
public:
  FramedView(std::shared_ptr<View> child, float thickness, float space);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  float thickness;
  float space;
  uint32_t lineColor = 0;
  uint32_t backgroundColor = 0;

protected:
  void drawChild(const tex::TeXContext* context, Graphics2D& g, float x, float y);
};

// A frame with rounded corners: radius `cornerRadius`, or when that is 0 the
// multiplier times the smaller inner side.
class OvalView : public FramedView {
public:
  OvalView(std::shared_ptr<View> child, float thickness, float space);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  float multiplier = 0;
  float cornerRadius = 0;
};

// A frame with a shadow of `shadowSize` along its bottom and right edges; the
// builder adds the shadow to the width and depth.
class ShadowView : public FramedView {
public:
  ShadowView(std::shared_ptr<View> child, float thickness, float space);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  float shadowSize = 0;
};

}  // namespace view
