/*
 * Paints paragraphs by several routes and checks what arrives: pixels on a white raster, counted
 * calls on a recording painter, or a text log of view-state calls. The raster checks need
 * tolerances because smoothing differs between glyphs and outlines, while the recorders allow
 * exact checks of order and number. Recorders only add up and are never reset, so each pass that
 * is checked uses a fresh one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "gfx/para/CanvasParagraphPainter.h"
#include "gfx/para/ViewStateStream.h"
#include "gfx/para/tests/ParaTestSupport.h"

namespace gfx::para {
namespace {

using test::layOut;
using test::style;

// Sums up the drawn pixels; the classes overlap, so one pixel can be counted in all three.
struct Ink {
  int count = 0;
  int reddish = 0;
  int strong = 0;  // covered more than half
  RectF bounds;
};

// Takes opaque white as the background, so the surface must be cleared to white first.
// Half-covered red, 0xffff8080, is reddish because 255 > 128 + 40, but not strong because 128 is
// not below 128.
Ink inkOf(Surface& s) {
  Ink ink;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const uint32_t p = s.pixel(x, y);
      if (p == 0xffffffffu)
        continue;
      ++ink.count;
      const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (r > g + 40 && r > b + 40)
        ++ink.reddish;
      // Ink on white lowers at least one channel, so the smallest one shows coverage whether the
      // ink is black, red or blue.
      if (std::min({r, g, b}) < 128)
        ++ink.strong;
      // Joins the pixel as a unit square, which puts right and bottom one past the last inked
      // pixel.
      ink.bounds.join(RectF{float(x), float(y), float(x + 1), float(y + 1)});
    }
  return ink;
}

// The origin (10, 10) leaves a margin in which ink left of or above the paragraph would still be
// seen. When TQ_PARA_PNG names a directory the picture is also saved there; the file name depends
// only on byStyle, so later calls overwrite earlier ones.
Ink paintToRaster(const Paragraph& p, bool byStyle) {
  auto surface = Surface::makeRaster(240, 60);
  Canvas canvas(*surface);
  canvas.clear(0xffffffffu);
  p.paint(&canvas, 10, 10, byStyle);
  if (const char* dir = std::getenv("TQ_PARA_PNG"))
    surface->writePng(std::string(dir) + (byStyle ? "/outlines.png" : "/glyphs.png"));
  return inkOf(*surface);
}

TEST(ParagraphPaint, GlyphsAndOutlinesInkTheSamePlaces) {
  auto p = layOut(u"Wave \u4e2d", style("Times New Roman", 24, 0xffff0000u));
  const Ink glyphs = paintToRaster(*p, false);
  const Ink outlines = paintToRaster(*p, true);
  // Fatal, since the relative checks below would mean little for an almost empty picture.
  ASSERT_GT(glyphs.count, 100);
  // Only more than half, because faint edge pixels are too pale to pass the margin of 40.
  EXPECT_GT(glyphs.reddish, glyphs.count / 2);
  // Outline paths are drawn without smoothing: compare the well covered pixels.
  EXPECT_NEAR(outlines.strong, glyphs.strong, glyphs.strong * 0.2);
  for (const Ink& ink : {glyphs, outlines}) {
    EXPECT_GE(ink.bounds.left, 10);
    // The extra 2 leaves room for smoothing and slight overhang; the 8 further down allows for the
    // blank side of the last glyph.
    EXPECT_LE(ink.bounds.right, 10 + p->getMaxIntrinsicWidth() + 2);
    // Ink rises above the baseline and the CJK glyph reaches right.
    EXPECT_LT(ink.bounds.top, 10 + p->getAlphabeticBaseline() - 10);
    EXPECT_GT(ink.bounds.right, 10 + p->getMaxIntrinsicWidth() - 8);
  }
}

TEST(ParagraphPaint, ForegroundPaintBaselineShiftAndUnderline) {
  // The style's own colour is blue, so red ink can only come from the foreground paint.
  TextStyle s = style("Times New Roman", 24, 0xff0000ffu);
  Paint red;
  red.setColor(0xffff0000u);
  s.setForegroundPaint(red);
  auto plain = layOut(u"xx", s);
  const Ink plainInk = paintToRaster(*plain, false);
  EXPECT_GT(plainInk.reddish, plainInk.count / 2);

  // A shifted second letter hangs lower than the first.
  auto b = test::builder();
  b->pushStyle(s);
  b->addText(u"x");
  s.setBaselineShift(6);
  b->pushStyle(s);
  b->addText(u"x");
  const Ink shifted = paintToRaster(*test::layOut(*b), false);
  // The unshifted letter keeps the top edge in place while the other moves the bottom edge down by
  // 6, so the joined bounds show both.
  EXPECT_NEAR(shifted.bounds.top, plainInk.bounds.top, 1);
  EXPECT_NEAR(shifted.bounds.bottom, plainInk.bounds.bottom + 6, 1);

  TextStyle underlined = style("Times New Roman", 24);
  underlined.setDecoration(kUnderline);
  underlined.setDecorationColor(0xffff0000u);
  auto u = layOut(u"xx", underlined);
  const Ink under = paintToRaster(*u, false);
  // The letter x has no descender, so ink more than 1 below the baseline must be the underline.
  EXPECT_GT(under.bounds.bottom, 10 + u->getAlphabeticBaseline() + 1);
  EXPECT_GT(under.reddish, 10);
}

// Records what a paragraph asks of its painter.
class RecordingPainter : public ParagraphPainter {
public:
  int paths = 0;
  int glyphRuns = 0;
  int glyphs = 0;
  void drawRect(const RectF&, const Paint&) override {}
  void drawFilledRect(const RectF&, const DecorationStyle&) override {}
  // Counts outlines drawn with a Paint only; the overload taking a DecorationStyle is left out so
  // that decorations cannot disturb the total.
  void drawPath(const Path&, const Paint&) override { ++paths; }
  void drawPath(const Path&, const DecorationStyle&) override {}
  void drawLine(float, float, float, float, const DecorationStyle&) override {}
  void clipRect(const RectF&) override {}
  void translate(float, float) override {}
  void save() override {}
  void restore() override {}
  // One call is one glyph run, however many glyphs it carries, so the two counters can differ.
  void drawGlyphs(int count, const uint16_t*, const Point*, Point, const Font&, const Paint&) override {
    ++glyphRuns;
    glyphs += count;
  }
};

TEST(ParagraphPaint, ByStyleDrawsGlyphsWithoutOutlinesAsGlyphs) {
  auto b = test::builder();
  b->pushStyle(style("Times New Roman", 20));
  b->addText(u"a b");
  b->addPlaceholder(PlaceholderStyle(10, 10, PlaceholderAlignment::kBaseline, TextBaseline::kAlphabetic, 10));
  auto p = layOut(*b);
  RecordingPainter byStyle;
  p->paint(&byStyle, 0, 0, true);
  // The letters a and b have outlines and the space has none, so it goes through drawGlyphs
  // instead. The placeholder adds to neither count.
  EXPECT_EQ(byStyle.paths, 2);
  EXPECT_EQ(byStyle.glyphs, 1);  // the space
  RecordingPainter standard;
  p->paint(&standard, 0, 0, false);
  EXPECT_EQ(standard.paths, 0);
  EXPECT_EQ(standard.glyphRuns, 1);
  EXPECT_EQ(standard.glyphs, 3);
}

// Records the view-state calls as text.
class RecordingStream : public ViewStateStream {
public:
  std::vector<std::string> calls;
  std::vector<Point> glyphs;
  void setColor(int r, int g, int b) override {
    calls.push_back("color " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
  }
  // Drops the fraction, so sizes that differ by less than one can log the same text.
  void setFontSize(float size) override { calls.push_back("size " + std::to_string(int(size))); }
  // Uses the glyph number as the outline id and returns false when the font gives no path, which
  // is how a space ends up without a "glyph" entry.
  bool glyphOutlineId(const Font& font, uint16_t glyph, uint32_t& id) override {
    Path path;
    if (!font.getPath(glyph, path))
      return false;
    id = glyph;
    return true;
  }
  void flushFontSize() override { calls.push_back("flush size"); }
  void flushColor() override { calls.push_back("flush color"); }
  bool flushOutlines() override {
    calls.push_back("flush outlines");
    return true;
  }
  void writeGlyph(uint32_t, double x, double y) override {
    calls.push_back("glyph");
    glyphs.push_back({float(x), float(y)});
  }
};

TEST(ParagraphViewState, WritesEachStyleRangeWithItsColourSizeAndGlyphs) {
  auto b = test::builder();
  b->pushStyle(style("Times New Roman", 20, 0x80ff8000u));
  b->addText(u"a ");
  b->pushStyle(style("Times New Roman", 20, 0xff0000ffu));
  b->addText(u"b");
  auto p = layOut(*b);
  RecordingStream stream;
  p->viewState(stream, 3, 4, false);
  // Colour channels run from 0 to 1000: 0x80 is 128, and 128 x 1000 / 255 = 501.9, cut to 501.
  // Alpha is not part of the call. Size and colour are sent again for the second range although
  // the size is unchanged.
  const std::vector<std::string> expected{
      "color 1000 501 0", "size 20", "flush size", "flush color", "flush outlines", "glyph",
      "color 0 0 1000",   "size 20", "flush size", "flush color", "flush outlines", "glyph"};
  EXPECT_EQ(stream.calls, expected);
  ASSERT_EQ(stream.glyphs.size(), 2u);
  const para::Run& run = p->run(0);
  // The baseline is rounded to a whole unit before the y offset is added: 17.8 becomes 18.
  const float baseline = std::floor(p->getAlphabeticBaseline() + 0.5f);
  EXPECT_FLOAT_EQ(stream.glyphs[0].x, 3 + run.posX(0));
  EXPECT_FLOAT_EQ(stream.glyphs[0].y, 4 + baseline);
  // The letter b is glyph 2 of the shared run; the space at glyph 1 wrote nothing but still takes
  // up its index and advance.
  EXPECT_FLOAT_EQ(stream.glyphs[1].x, 3 + run.posX(2));
}

TEST(ParagraphViewState, GlyphPositionsIncludeTheLineShiftAndTheRunOffset) {
  ParagraphStyle ps;
  ps.setTextAlign(TextAlign::kCenter);
  // Built directly instead of through the test helper, because the alignment belongs to the
  // paragraph style.
  auto b = ParagraphBuilder::make(ps, FontCollection::systemCollection());
  b->pushStyle(style("Times New Roman", 20));
  b->addText(u"a\u4e2d");
  std::unique_ptr<Paragraph> p = b->Build();
  p->layout(300);
  const auto& impl = static_cast<const ParagraphImpl&>(*p);
  ASSERT_EQ(impl.runs().size(), 2u);
  const float shift = impl.lines()[0].shift();
  EXPECT_NEAR(shift, (300 - impl.lines()[0].width()) / 2, 0.001);
  RecordingStream stream;
  p->viewState(stream, 2, 0, false);
  ASSERT_EQ(stream.glyphs.size(), 2u);
  EXPECT_FLOAT_EQ(stream.glyphs[0].x, 2 + shift + impl.run(0).posX(0));
  // posX counts from the start of its own run, so the second run's offset in the line must be
  // added. The first run starts the line and needs none.
  EXPECT_FLOAT_EQ(stream.glyphs[1].x, 2 + shift + impl.run(1).offsetInLine() + impl.run(1).posX(0));
}

TEST(ParagraphViewState, APlaceholderAloneWritesNothing) {
  auto b = test::builder();
  b->addPlaceholder(PlaceholderStyle(10, 10, PlaceholderAlignment::kBaseline, TextBaseline::kAlphabetic, 10));
  auto p = layOut(*b);
  RecordingStream stream;
  p->viewState(stream, 0, 0, false);
  // Not even a colour, size or flush call may appear when there are no glyphs to write.
  EXPECT_TRUE(stream.calls.empty());
}

}  // namespace
}  // namespace gfx::para
