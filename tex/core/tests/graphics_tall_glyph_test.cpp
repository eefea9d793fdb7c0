// Glyphs far taller than their font's ascent (the big delimiters of cmex10)
// must be drawn whole as text, as they are as outlines.

#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Font_cairo.h"
#include "tex/core/graphics/Graphics2D_cairo.h"

namespace {

std::filesystem::path cmex10() {
  const char* src = std::getenv("TQ_SOURCE_DIR");
  return std::filesystem::path(src ? src : TQ_SOURCE_DIR) / "build-resources" / "latex" / "fonts" / "base" /
         "cmex10.ttf";
}

// Rows with ink after drawing code 195 of cmex10 at scale 30 in a text mode.
int inkedRows(int mode) {
  auto surface = gfx::Surface::makeRaster(120, 240);
  gfx::Canvas canvas(*surface);
  canvas.clear(0xFFFFFFFFu);
  Graphics2D_cairo g(&canvas, mode);
  g.setFont(Font_cairo::createFromFile(cmex10().string(), 1));
  g.scale(30, 30);
  g.drawChar(195, 1, 2);
  g.reset();
  int rows = 0;
  for (int y = 0; y < surface->height(); ++y) {
    for (int x = 0; x < surface->width(); ++x) {
      if ((surface->pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

}  // namespace

TEST(TallGlyphs, TextModeDrawsTheWholeGlyph) {
  if (!std::filesystem::exists(cmex10())) GTEST_SKIP() << "engine glyph files not assembled";
  const int asOutline = inkedRows(kTextRenderOutlines);
  const int asText = inkedRows(kTextRenderGlyphs);
  EXPECT_GT(asOutline, 80);
  EXPECT_NEAR(asText, asOutline, 3);
}
