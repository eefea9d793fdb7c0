/*
 * Draws simple shapes and text on small surfaces, then reads back single pixels or the written
 * file. Raster pixels are premultiplied ARGB, so untouched ones read 0 and a shift by 24 leaves
 * the coverage of opaque ink. Vector surfaces offer no pixels; their tests let canvas and surface
 * go out of scope before opening the file.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "gfx/Canvas.h"
#include "gfx/Shaper.h"
#include "gfx/Surface.h"

namespace gfx {
namespace {

Paint fill(uint32_t argb) {
  Paint p;
  p.setColor(argb);
  return p;
}

TEST(Surface, RasterIsPremultipliedArgbAndEncodesPng) {
  auto s = Surface::makeRaster(4, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixel(0, 0), 0u);  // starts transparent
  Canvas c(*s);
  c.clear(0x80ff0000u);
  EXPECT_EQ(s->pixel(1, 1), 0x80800000u);  // premultiplied
  // Coordinates outside the 4 x 3 surface read as 0 instead of touching memory.
  EXPECT_EQ(s->pixel(9, 9), 0u);
  const auto png = s->encodePng();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(Surface::makeRaster(0, 5), nullptr);
  EXPECT_EQ(Surface::makeRaster(-1, 5), nullptr);

  // Four pixels of 4 bytes make a 16-byte row, and there are two rows. A stride of 10, tried at
  // the end, cannot hold a row and is refused.
  std::vector<uint8_t> pixels(16 * 2, 0);
  auto direct = Surface::makeRasterDirect(pixels.data(), 4, 2, 16);
  ASSERT_NE(direct, nullptr);
  Canvas(*direct).clear(0xff00ff00u);
  direct->pixels();
  EXPECT_EQ(pixels[1], 0xff);  // little-endian BGRA: green byte
  EXPECT_EQ(Surface::makeRasterDirect(pixels.data(), 4, 2, 10), nullptr);
}

TEST(Canvas, TransformsSaveRestoreAndRotation) {
  auto s = Surface::makeRaster(100, 100);
  Canvas c(*s);
  c.save();
  // Half a turn about (50, 50) sends (x, y) to (100 - x, 100 - y), so the square from 10 to 30
  // lands on 70 to 90.
  c.rotate(180, 50, 50);
  c.drawRect({10, 10, 30, 30}, fill(0xff0000ffu));
  c.restore();
  EXPECT_EQ(s->pixel(80, 80), 0xff0000ffu);  // mirrored through the centre
  EXPECT_EQ(s->pixel(20, 20), 0u);
  EXPECT_TRUE(c.totalMatrix().isIdentity());
  c.scale(0, 1);  // ignored: would make the context unusable
  c.translate(std::nanf(""), 1);
  c.rotate(INFINITY);
  c.concat(Matrix::scale(1, 0));
  // Lands at its plain coordinates only if none of the four bad transforms above changed the
  // matrix.
  c.drawRect({0, 0, 5, 5}, fill(0xffff0000u));
  EXPECT_EQ(s->pixel(2, 2), 0xffff0000u);
  c.save();
  c.save();
  c.restoreToCount(0);
  EXPECT_EQ(c.saveCount(), 0);
  c.restore();  // unbalanced restore is harmless
}

TEST(Canvas, StrokesClipsAndArcs) {
  auto s = Surface::makeRaster(100, 100);
  Canvas c(*s);
  Paint hair = fill(0xff000000u);
  hair.setStyle(PaintStyle::Stroke);
  hair.setStrokeWidth(0);  // hairline
  c.scale(10, 10);
  // Scaled by 10, the line lies at y = 50, on the border of two pixel rows. It may half cover
  // both, which still exceeds 0x40, so one or two dark rows are accepted.
  c.drawLine(1, 5, 9, 5, hair);
  c.resetMatrix();
  int dark = 0;
  for (int y = 40; y < 60; ++y)
    dark += (s->pixel(50, y) >> 24) > 0x40;
  EXPECT_GE(dark, 1);
  EXPECT_LE(dark, 2);  // one device pixel, not ten

  // Under a lopsided scale too: not the mean of the two scales (25 pixels).
  {
    auto t = Surface::makeRaster(100, 100);
    Canvas lopsided(*t);
    lopsided.scale(1, 50);
    lopsided.drawLine(10, 1, 90, 1, hair);
    int rows = 0;
    for (int y = 0; y < 100; ++y)
      rows += (t->pixel(50, y) >> 24) > 0x40;
    EXPECT_GE(rows, 1);
    EXPECT_LE(rows, 2);
  }

  // A stroke under a squashing scale is as wide as the squashed axis, and a
  // pen no zoom could show is left out: cairo spent seconds and a gigabyte on
  // such pens in vector output.
  for (const float width : {1e-3f, 2e13f}) {
    const std::string path = testing::TempDir() + "/gfx-squashed.svg";
    {
      auto v = Surface::makeSvg(path, 100, 100);
      Canvas squashed(*v);
      squashed.scale(1e-13f, 1);
      Paint pen = fill(0xff000000u);
      pen.setStyle(PaintStyle::Stroke);
      pen.setStrokeWidth(width);
      pen.setCap(Cap::Round);
      // The huge x undoes the scale: 1e14 x 1e-13 = 10, which puts the line inside the surface.
      squashed.drawLine(1e14f, 10, 1e14f, 90, pen);
    }
    // Opened after the block above has destroyed the surface, so that the output is finished.
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The thin pen comes to 1e-3 x 1e-13 = 1e-16 and must leave no path at all; the thick one
    // comes to 2.
    if (width < 1)
      EXPECT_EQ(svg.find("<path"), std::string::npos) << svg;
    else
      EXPECT_NE(svg.find("stroke-width:2"), std::string::npos) << svg;  // 2e13 x 1e-13
  }

  c.save();
  c.clipRect({0, 0, 50, 100});
  // The oval spans x from 10 to 90, so (30, 80) and (70, 80) both lie inside it and only the clip
  // at 50 separates them.
  c.drawOval({10, 70, 90, 90}, fill(0xff00ff00u));
  c.restore();
  EXPECT_EQ(s->pixel(30, 80), 0xff00ff00u);
  EXPECT_EQ(s->pixel(70, 80), 0u);

  // Angles start at the right and turn clockwise because y points down. The centre is (80, 20), so
  // the wedge from 0 to 90 covers (85, 25) but not (70, 10).
  c.drawArc({60, 0, 100, 40}, 0, 90, true, fill(0xffff0000u));
  EXPECT_EQ(s->pixel(85, 25), 0xffff0000u);  // lower right quarter
  EXPECT_EQ(s->pixel(70, 10), 0u);
}

TEST(Canvas, GlyphsDrawFilledOrStroked) {
  auto s = Surface::makeRaster(120, 60);
  Canvas c(*s);
  Font f(Typeface::makeFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 40);
  c.drawSimpleText("HI", 10, 45, f, fill(0xff000000u));
  EXPECT_EQ(s->pixel(14, 30) >> 24, 0xffu);  // inside the stem of H
  auto s2 = Surface::makeRaster(120, 60);
  Canvas c2(*s2);
  Paint outline = fill(0xff000000u);
  outline.setStyle(PaintStyle::Stroke);
  outline.setStrokeWidth(1);
  c2.drawShapedText(Shaper::shape("HI", f), 10, 45, outline);
  // Count the pixels more than half covered in the filled and the stroked picture.
  long a = 0, b = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x)
      a += (s->pixel(x, y) >> 24) > 0x80, b += (s2->pixel(x, y) >> 24) > 0x80;
  EXPECT_GT(b, 50);
  EXPECT_LT(b, a);  // outlines only
  Font zero = f;
  zero.setSize(0);
  c.drawSimpleText("HI", 10, 45, zero, fill(0xff000000u));  // nothing, no error
  // A cairo context keeps its first error and ignores later drawing, so a clean status shows that
  // size 0 has not disabled the canvas.
  EXPECT_EQ(cairo_status(c.cairo()), CAIRO_STATUS_SUCCESS);
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(Surface, VectorSurfacesWriteTheirFiles) {
  const std::string dir = testing::TempDir();
  for (const bool pdf : {true, false}) {
    const std::string path = dir + (pdf ? "/gfx-vector.pdf" : "/gfx-vector.svg");
    {
      auto s = pdf ? Surface::makePdf(path, 100, 50) : Surface::makeSvg(path, 100, 50);
      ASSERT_NE(s, nullptr);
      EXPECT_FALSE(s->isRaster());
      EXPECT_EQ(s->pixels(), nullptr);
      Canvas c(*s);
      Font f(Typeface::makeFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 20);
      c.drawSimpleText("Hi", 5, 30, f, Paint());
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char head[8] = {};
    // Five bytes are enough for either signature: "<?xml" needs them all, "%PDF" only four.
    EXPECT_GT(std::fread(head, 1, 5, file), 0u);
    std::fclose(file);
    EXPECT_EQ(std::string(head, pdf ? 4 : 5), pdf ? "%PDF" : "<?xml");
  }
}

}  // namespace
}  // namespace gfx
