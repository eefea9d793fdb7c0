#pragma once

#include <string>

#include "tex/core/graphics/GraphicsTypes.h"

class Graphics2D;

// A run of text in one font that can measure, draw and outline itself.
class TextLayout {
public:
  // Ink bounds: x = left, y = top (negative above the baseline).
  virtual Rect getBounds() const = 0;
  // Draws with the baseline origin at (x, y) in the layout's own render mode.
  virtual void draw(Graphics2D& g, double x, double y) = 0;
  // The whole text's outline at origin (0, 0) as SVG path text; false when empty.
  virtual bool outlineSvg(std::string& out) const = 0;
  virtual ~TextLayout() = default;
};
