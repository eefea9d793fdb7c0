#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Graphics2D;

namespace view {
class View;
}

namespace tex {

class TeXContext;

// A laid-out formula ready to draw: its box tree (in units of the text size),
// the text size in pixels, the colour and the insets around the box in pixels.
class TeXRender {
public:
  // Insets are 18 % of the size unless trueValues; a process-wide
  // magnification scales the text size (not the insets).
  TeXRender(std::shared_ptr<view::View> box, float textSize, bool trueValues);

  // Pixel width and height (height above plus depth below the baseline) with the insets.
  int getWidth() const;
  int getHeight() const;
  // The part of getHeight below the baseline: the box's depth and the bottom inset.
  int getDepth() const;

  // Draws with the top-left corner of the insets at (x, y); the graphics'
  // transform is the identity afterwards and its colour is restored.
  void draw(const TeXContext* context, Graphics2D& g, int x, int y) const;

  // Grows the insets so that the picture holds all the ink of the formula:
  // glyphs may reach beyond their boxes (arrow barbs, italic overhang).
  void fitInsetsToInk(const TeXContext* context);

  // Appends the render's view state (header, box records, glyph-path table).
  void exportViewState(std::vector<uint8_t>& out, const TeXContext* context) const;

  std::shared_ptr<view::View> box;
  float textSize;
  uint32_t foreground = 0xFF000000u;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

}  // namespace tex
