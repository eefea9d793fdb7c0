// The ink bounds gathered without drawing match what a raster shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Font_cairo.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/graphics/InkBoundsGraphics.h"

namespace {

struct PixelInk {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

PixelInk drawn(const std::function<void(Graphics2D&)>& paint) {
  auto surface = gfx::Surface::makeRaster(300, 300);
  {
    gfx::Canvas canvas(*surface);
    canvas.clear(0xFFFFFFFFu);
    Graphics2D_cairo g(&canvas, 0);
    paint(g);
  }
  PixelInk ink;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x)
      if ((surface->pixel(x, y) & 0xFFu) < 0xF0u) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x + 1);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
  return ink;
}

TEST(InkBounds, MatchTheRasterForGlyphsRulesAndTransforms) {
  const auto font = Font_cairo::create("Times New Roman", kFontPlain, 1);
  ASSERT_TRUE(font);
  struct Case {
    std::function<void(Graphics2D&)> paint;
    // A turned glyph's bounds are those of its turned box: they hold the
    // ink but may be wider.
    bool tight;
  };
  const Case cases[] = {
      // A glyph with a descender, scaled as the engine draws (size 1 font).
      {[&](Graphics2D& g) {
         g.setFont(font);
         g.translate(100, 150);
         g.scale(80, 80);
         g.drawChar(L'g', 0, 0);
       },
       true},
      // A rotated glyph and a thick line.
      {[&](Graphics2D& g) {
         g.setFont(font);
         g.scale(60, 60);
         g.rotate(0.7, 2.5, 2.5);
         g.drawChar(L'f', 2, 3);
         g.reset();
         g.setStrokeWidth(6);
         g.drawLine(20, 280, 120, 250);
       },
       false},
      {[&](Graphics2D& g) {
         g.translate(40, 40);
         g.fillRect(0, 0, 50, 20);
         g.setStrokeWidth(4);
         g.drawRect(100, 100, 60, 30);
       },
       true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const PixelInk pixels = drawn(cases[i].paint);
    InkBoundsGraphics bounds;
    cases[i].paint(bounds);
    ASSERT_FALSE(bounds.empty()) << i;
    // Every inked pixel lies within the bounds; the bounds are no wider than
    // the ink plus its anti-aliased edge.
    EXPECT_LE(bounds.left(), pixels.left + 1) << i;
    EXPECT_LE(bounds.top(), pixels.top + 1) << i;
    EXPECT_GE(bounds.right(), pixels.right - 1) << i;
    EXPECT_GE(bounds.bottom(), pixels.bottom - 1) << i;
    if (!cases[i].tight) continue;
    EXPECT_GE(bounds.left(), pixels.left - 2) << i;
    EXPECT_GE(bounds.top(), pixels.top - 2) << i;
    EXPECT_LE(bounds.right(), pixels.right + 2) << i;
    EXPECT_LE(bounds.bottom(), pixels.bottom + 2) << i;
  }
}

TEST(InkBounds, NothingDrawnIsEmpty) {
  InkBoundsGraphics g;
  g.drawChar(L'x', 0, 0);  // no font
  g.drawText(L"xy", 0, 0);
  EXPECT_TRUE(g.empty());
}

}  // namespace
