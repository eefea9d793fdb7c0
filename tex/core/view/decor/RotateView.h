#pragma once

#include <string>
#include <utility>

#include "tex/core/view/decor/DecorView.h"

namespace view {

// The child rotated by an angle about a point of its box; the box becomes the
// bounding box of the rotated child. (ox, oy) is in a y-up frame whose origin
// is the child's reference point.
class RotateView : public DecorView {
public:
  RotateView(std::shared_ptr<View> child, float degrees, float ox, float oy);

  void draw(const tex::TeXContext* context, Graphics2D& g, float x, float y) override;
  void viewState(std::vector<uint8_t>& out, const tex::TeXContext* context,
                 tex::GlyphPathTable& table) const override;

  float angle = 0;  // radians
  float xmax = 0;
  float xmin = 0;
  float ymax = 0;
  float ymin = 0;
  float shiftX = 0;
  float shiftY = 0;
};

// The rotation origin of an origin code 0..11 (see rotateOriginCode).
std::pair<double, double> rotationOrigin(const View& box, int code);

// Origin code of a one- or two-letter origin name: b(ottom), t(op), c(entre),
// B(aseline) with l(eft), c(entre), r(ight) in either order; 6 for anything else.
int rotateOriginCode(const std::string& name);

}  // namespace view
