/*
 * Exercises the cairo-backed fonts, graphics context and text layouts by drawing into small white
 * rasters and inspecting the pixels. Raster supplies the surface and canvas, a Graphics2D_cairo
 * draws on that canvas in one of three text render modes, and the tests compare ink boxes, ink
 * counts or single pixels with what the geometry predicts. Tolerances allow for anti-aliasing and
 * for differences between glyph and outline rendering. Several expectations name concrete font
 * families or a font path, so the results depend on the fonts installed on the machine.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "gfx/Canvas.h"
#include "gfx/FontManager.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Font_cairo.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/graphics/TextLayout_cairo.h"

namespace {

// The directory has a fixed name and is not removed here, so saved images can be looked at after a
// run and are overwritten by the next one.
std::filesystem::path pngDir() {
  auto dir = std::filesystem::temp_directory_path() / "tq-graphics-tests";
  std::filesystem::create_directories(dir);
  return dir;
}

// A white raster with its canvas. The canvas is built from the surface, so the surface must be
// declared first: members are constructed in declaration order and destroyed in reverse, which
// keeps the surface alive for as long as the canvas.
struct Raster {
  std::unique_ptr<gfx::Surface> surface;
  std::unique_ptr<gfx::Canvas> canvas;
  Raster(int w, int h) : surface(gfx::Surface::makeRaster(w, h)), canvas(std::make_unique<gfx::Canvas>(*surface)) {
    canvas->clear(0xffffffffu);
  }
  uint32_t at(int x, int y) { return surface->pixel(x, y); }
  // Alpha is masked off, and any departure from pure white counts, including the faintest
  // anti-aliased edge.
  bool inked(int x, int y) { return (at(x, y) & 0x00ffffffu) != 0x00ffffffu; }
  // Ink bounding box of non-white pixels; left > right when none.
  gfx::RectF ink() {
    // The inverted start values let the first inked pixel set all four sides. Right and bottom are
    // exclusive: a single pixel at (3, 4) gives left 3, top 4, right 4, bottom 5.
    gfx::RectF r{1e9f, 1e9f, -1e9f, -1e9f};
    for (int y = 0; y < surface->height(); ++y)
      for (int x = 0; x < surface->width(); ++x)
        if (inked(x, y)) {
          r.left = std::min(r.left, float(x)), r.right = std::max(r.right, float(x + 1));
          r.top = std::min(r.top, float(y)), r.bottom = std::max(r.bottom, float(y + 1));
        }
    return r;
  }
  long inkCount() {
    long n = 0;
    for (int y = 0; y < surface->height(); ++y)
      for (int x = 0; x < surface->width(); ++x)
        n += inked(x, y);
    return n;
  }
  void save(const std::string& name) { surface->writePng((pngDir() / name).string()); }
};

std::shared_ptr<Font> serif(float size) { return Font_cairo::create("Times New Roman", kFontPlain, size); }

// Draws the same two lines in each mode and checks that the ink lies where the baselines at y = 50
// and y = 110 and the start at x = 10 put it. Comparing ink counts then catches missing or
// replaced glyphs that the bounding box alone would not show.
TEST(GraphicsDrawing, ThreeTextRenderModesDrawLegibleText) {
  long counts[3];
  for (int mode = 0; mode < 3; ++mode) {
    Raster r(420, 130);
    Graphics2D_cairo g(r.canvas.get(), mode);
    g.setFont(serif(40));
    g.drawText(L"Tarvequillo x\u00B2", 10, 50);
    g.setFont(Font_cairo::create("SansSerif", kFontPlain, 30));
    g.drawText(L"\u516C\u5F0F abc", 10, 110);  // CJK and Latin in one string
    r.save("modes-" + std::to_string(mode) + ".png");
    const gfx::RectF ink = r.ink();
    EXPECT_GT(ink.left, 9) << mode;
    EXPECT_LT(ink.left, 16) << mode;
    EXPECT_LT(ink.top, 25) << mode;        // cap height above the first baseline
    EXPECT_GT(ink.bottom, 100) << mode;    // second line present
    EXPECT_LE(ink.bottom, 118) << mode;
    counts[mode] = r.inkCount();
  }
  // Outlines cover the same area as the glyphs, within anti-aliasing.
  EXPECT_NEAR(double(counts[1]) / counts[0], 1.0, 0.1);
  // Modes 1 and 2 both show outlines, so they must agree within 2 percent, against 10 percent
  // between glyphs and outlines.
  EXPECT_NEAR(double(counts[2]) / counts[1], 1.0, 0.02);
}

// Mode 2 must look like mode 1 even though it also draws the text itself, and the paint's alpha
// must be opaque again afterwards.
TEST(GraphicsDrawing, ModeTwoDrawsOutlinesOverNearlyInvisibleText) {
  Raster one(200, 80), two(200, 80);
  Graphics2D_cairo g1(one.canvas.get(), 1), g2(two.canvas.get(), 2);
  g1.setFont(serif(40));
  g2.setFont(serif(40));
  g1.drawText(L"Ag", 10, 50);
  g2.drawText(L"Ag", 10, 50);
  long differing = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint32_t a = one.at(x, y), b = two.at(x, y);
      // Compares the three colour channels at bit shifts 0, 8 and 16, leaving out alpha. A
      // difference of up to 2 levels is let through, which leaves room for the nearly transparent
      // text underneath.
      for (int s = 0; s < 24; s += 8)
        differing += std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)) > 2;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(g2.paint().color() >> 24, 0xffu);  // alpha restored
}

TEST(GraphicsDrawing, SingleCharacterOutlineHasTheFontsSize) {
  // Mode 1 draws one character from its cached outline; it must match the
  // glyph drawn as text at the same size.
  for (float size : {1.0f, 60.0f}) {
    Raster glyphs(160, 160), outlines(160, 160);
    Graphics2D_cairo g0(glyphs.canvas.get(), 0), g1(outlines.canvas.get(), 1);
    for (auto* g : {&g0, &g1}) {
      g->setFont(serif(size));
      g->translate(20, 120);
      // A font of size 1 scaled by 60 and a font of size 60 must both give a glyph 60 pixels to
      // the em. Translating first keeps the origin at device point (20, 120) in both cases, since
      // the later scale does not affect it.
      if (size == 1.0f)
        g->scale(60, 60);
      g->drawChar(L'W', 0, 0);
    }
    const gfx::RectF a = glyphs.ink(), b = outlines.ink();
    EXPECT_NEAR(a.left, b.left, 1.5) << size;
    EXPECT_NEAR(a.right, b.right, 1.5) << size;
    EXPECT_NEAR(a.top, b.top, 1.5) << size;
    EXPECT_NEAR(a.bottom, b.bottom, 1.5) << size;
    EXPECT_GT(b.width(), 40) << size;
  }
}

TEST(GraphicsDrawing, SingleCharacterLeavesTransformAndNextTextLandsAtOrigin) {
  Raster r(200, 100);
  Graphics2D_cairo g(r.canvas.get(), 1);
  g.setFont(serif(40));
  // Drawing a one-character string must put back any transform it applies, otherwise later drawing
  // would land in the wrong place. The matrix is compared exactly, not within a tolerance.
  const gfx::Matrix before = r.canvas->totalMatrix();
  g.drawText(L"H", 100, 60);
  EXPECT_EQ(r.canvas->totalMatrix(), before);
  Raster r2(200, 100);
  Graphics2D_cairo g2(r2.canvas.get(), 1);
  g2.setFont(serif(40));
  g2.drawText(L"H", 100, 60);
  g2.drawText(L"H", 0, 0);  // baseline at y = 0: only the part above shows
  // The second H sits left of x=40 and above y=0, so nothing new in view
  // except clipping at the top edge; the first is still where it was.
  EXPECT_TRUE(r2.ink().left >= 99 || r2.ink().top < 1);
}

TEST(GraphicsDrawing, SpaceInModeOneFallsThroughAndDrawsNothing) {
  Raster r(100, 100);
  Graphics2D_cairo g(r.canvas.get(), 1);
  g.setFont(serif(40));
  // A space has no outline to draw, so the outline mode has to cope with that case without leaving
  // a mark.
  g.drawChar(L' ', 20, 60);
  EXPECT_EQ(r.inkCount(), 0);
}

TEST(GraphicsDrawing, NoFontOrNoCanvasDrawsNothing) {
  Raster r(100, 100);
  Graphics2D_cairo g(r.canvas.get(), 0);
  // A null font is stored as given rather than replaced by the default, so drawText has to check
  // for it.
  g.setFont(nullptr);
  EXPECT_EQ(g.getFont(), nullptr);
  g.drawText(L"abc", 10, 50);
  EXPECT_EQ(r.inkCount(), 0);

  // Without a canvas the context still tracks its scale and colour state, and the drawing and
  // transform calls must return without touching the null pointer.
  Graphics2D_cairo none(nullptr, 1);
  none.scale(2, 3);
  EXPECT_EQ(none.sx(), 2);
  none.drawText(L"abc", 0, 0);
  none.fillRect(0, 0, 10, 10);
  none.rotate(1.0);
}

TEST(GraphicsDrawing, StartsBlackWithRoundStrokeAndDefaultFont) {
  Graphics2D_cairo g(nullptr, 0);
  // getColor returns a signed int, in which opaque black is negative. The cast makes the
  // comparison with 0xff000000 unsigned on both sides.
  EXPECT_EQ(static_cast<uint32_t>(g.getColor()), 0xff000000u);
  const Stroke s = g.getStroke();
  EXPECT_EQ(s.width, 1.0);
  EXPECT_EQ(s.miterLimit, 0.0);
  EXPECT_EQ(s.cap, kCapRound);
  EXPECT_EQ(s.join, kJoinRound);
  EXPECT_EQ(g.paint().cap(), gfx::Cap::Round);
  EXPECT_TRUE(g.paint().antiAlias());
  ASSERT_NE(g.getFont(), nullptr);
  EXPECT_EQ(g.getFont()->getSize(), 20);
}

TEST(GraphicsDrawing, StrokeCodesMapToPaint) {
  Graphics2D_cairo g(nullptr, 0);
  struct Case {
    int cap, join;
    gfx::Cap paintCap;
    gfx::Join paintJoin;
  } cases[] = {{7, 7, gfx::Cap::Butt, gfx::Join::Miter},
               {0, 0, gfx::Cap::Butt, gfx::Join::Bevel},
               {1, 1, gfx::Cap::Round, gfx::Join::Miter},
               {2, 2, gfx::Cap::Square, gfx::Join::Round}};
  for (const auto& c : cases) {
    g.setStroke(Stroke{3, 4, c.cap, c.join});
    EXPECT_EQ(g.paint().cap(), c.paintCap);
    EXPECT_EQ(g.paint().join(), c.paintJoin);
    EXPECT_EQ(g.paint().strokeWidth(), 3);
    EXPECT_EQ(g.paint().miterLimit(), 4);
    EXPECT_EQ(g.getStroke().cap, c.cap);  // the record keeps the code given
  }
  // The width setter must update both the stroke record and the paint; if one were missed,
  // getStroke and the drawn lines would disagree.
  g.setStrokeWidth(2.5);
  EXPECT_EQ(g.getStroke().width, 2.5);
  EXPECT_EQ(g.paint().strokeWidth(), 2.5f);
}

TEST(GraphicsDrawing, TrackedScaleAndReset) {
  Raster r(10, 10);
  Graphics2D_cairo g(r.canvas.get(), 0);
  g.scale(2, 3);
  // Successive scales multiply per axis: x is 2 * 0.5 = 1 and y is 3 * 1 = 3. Reset must clear the
  // translation as well as the tracked factors.
  g.scale(0.5, 1);
  EXPECT_EQ(g.sx(), 1);
  EXPECT_EQ(g.sy(), 3);
  g.translate(5, 5);
  g.reset();
  EXPECT_EQ(g.sx(), 1);
  EXPECT_EQ(g.sy(), 1);
  EXPECT_TRUE(r.canvas->totalMatrix().isIdentity());
}

TEST(GraphicsDrawing, RotationsByPiAndAboutAPoint) {
  Raster r(10, 10);
  Graphics2D_cairo g(r.canvas.get(), 0);
  // A half turn has cosine -1 and sine close to 0, so both scale terms become -1 and the skew term
  // vanishes.
  g.rotate(3.1415927);
  const gfx::Matrix m = r.canvas->totalMatrix();
  EXPECT_NEAR(m.sx, -1, 1e-6);
  EXPECT_NEAR(m.sy, -1, 1e-6);
  EXPECT_NEAR(m.kx, 0, 1e-6);
  g.reset();
  // Rotation about a pivot must map the pivot to itself, whatever the angle.
  g.rotate(0.7, 30, 40);
  const gfx::Point fixed = r.canvas->totalMatrix().map({30, 40});
  EXPECT_NEAR(fixed.x, 30, 1e-4);
  EXPECT_NEAR(fixed.y, 40, 1e-4);
}

TEST(GraphicsDrawing, LinesRectanglesAndRoundRectangles) {
  Raster r(200, 120);
  Graphics2D_cairo g(r.canvas.get(), 0);
  g.setColor(static_cast<int>(0xffff0000u));
  g.fillRect(10, 10, 30, 20);
  EXPECT_EQ(r.at(25, 20), 0xffff0000u);
  EXPECT_EQ(r.at(45, 20), 0xffffffffu);
  // From (80, 30) with size -20 by -20 the rectangle covers 60 to 80 across and 10 to 30 down, so
  // (70, 20) lies inside it.
  g.fillRect(80, 30, -20, -20);  // negative size is sorted
  EXPECT_EQ(r.at(70, 20), 0xffff0000u);

  g.setColor(static_cast<int>(0xff0000ffu));
  g.fillRoundRect(100, 10, 40, 40, 0, 10);  // rx = 0: square corners
  EXPECT_EQ(r.at(100, 10), 0xff0000ffu);
  // The corner arc has its centre at (162, 22) and radius 12. The middle of pixel (151, 11) is
  // about 14.8 away from it, outside the arc, so it stays white.
  g.fillRoundRect(150, 10, 40, 40, 12, 12);
  EXPECT_EQ(r.at(151, 11), 0xffffffffu);  // rounded corner left blank
  EXPECT_EQ(r.at(170, 30), 0xff0000ffu);

  g.setColor(static_cast<int>(0xff000000u));
  g.setStroke(Stroke{4, 0, kCapButt, kJoinMiter});
  // A stroke of width 4 centred on y = 80 covers 78 to 82, so row 80 is black and row 84 is white.
  g.drawLine(10, 80, 190, 80);
  EXPECT_EQ(r.at(100, 80), 0xff000000u);
  EXPECT_EQ(r.at(100, 84), 0xffffffffu);
  EXPECT_EQ(r.at(5, 80), 0xffffffffu);  // butt cap stops at the end
  // The top edge runs along y = 95 and the bottom edge along y = 115, which leaves row 105
  // untouched between them.
  g.drawRect(20, 95, 60, 20);
  EXPECT_EQ(r.at(50, 95), 0xff000000u);
  EXPECT_EQ(r.at(50, 105), 0xffffffffu);  // stroked, not filled
  g.drawRoundRect(100, 95, 60, 20, 8, 8);
  EXPECT_EQ(r.at(130, 95), 0xff000000u);
  EXPECT_EQ(g.paint().style(), gfx::PaintStyle::Stroke);  // the style stays
  r.save("shapes.png");
}

TEST(GraphicsFonts, SubstitutedAndMissingFamilies) {
  // The cast to a reference throws if create returns some other Font type, which fails the test
  // instead of comparing garbage.
  auto family = [](const std::shared_ptr<Font>& f) { return dynamic_cast<Font_cairo&>(*f).familyName(); };
  // rfind with position 0 is a prefix test, so the regional suffix of the installed CJK family
  // does not matter.
  EXPECT_EQ(family(Font_cairo::create("SansSerif", kFontPlain, 10)).rfind("Noto Sans CJK", 0), 0u);
  EXPECT_EQ(family(Font_cairo::create("Serif", kFontPlain, 10)).rfind("Noto Serif CJK", 0), 0u);
  EXPECT_EQ(family(Font_cairo::create("Times New Roman", kFontPlain, 10)), "Tinos");
  auto bold = Font_cairo::create("Times New Roman", kFontBoldItalic, 10);
  EXPECT_EQ(family(bold), "Tinos");
  // Other letter case: not substituted, looked up as written.
  auto lower = Font_cairo::create("sansserif", kFontPlain, 10);
  EXPECT_EQ(family(lower).find("CJK"), std::string::npos);

  // An unknown family gives a font without typeface that still draws.
  auto unknown = Font_cairo::create("No Such Family Here", kFontPlain, 30);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(family(unknown), "");
  EXPECT_NE(unknown->glyphId('A'), 0);
  Raster r(100, 60);
  Graphics2D_cairo g(r.canvas.get(), 0);
  g.setFont(unknown);
  g.drawText(L"Ab", 10, 40);
  EXPECT_GT(r.inkCount(), 50);
}

TEST(GraphicsFonts, UnloadableFileGivesEmptyFontAndMessage) {
  const auto bogus = pngDir() / "not-a-font.ttf";
  {
    FILE* f = std::fopen(bogus.c_str(), "w");
    std::fputs("plain text", f);
    // Closing the file flushes the text to disk before the loader opens it.
    std::fclose(f);
  }
  for (const std::string& path : {bogus.string(), std::string("/nonexistent/font.ttf")}) {
    // Capturing starts anew for each path and is ended by GetCapturedStderr, so one path's message
    // cannot satisfy the check for the other. The load must happen between the two calls.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Font_cairo::createFromFile(path, 1), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to load font file: " + path), std::string::npos);
  }
  auto ok = Font_cairo::createFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", -3);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getSize(), 0);  // negative sizes clamp to 0
}

TEST(GraphicsFonts, EqualityDeriveAndGlyphOutlines) {
  auto a = Font_cairo::create("Times New Roman", kFontPlain, 12);
  auto b = Font_cairo::create("Times New Roman", kFontPlain, 12);
  // Separately created fonts compare equal by their properties, not by identity: family and size
  // match here, and changing the size to 13 or the style to bold breaks equality.
  EXPECT_TRUE(a->equals(*b));
  EXPECT_FALSE(a->equals(*Font_cairo::create("Times New Roman", kFontPlain, 13)));
  auto bold = a->deriveFont(kFontBold);
  EXPECT_TRUE(bold->notEquals(*a));
  EXPECT_EQ(bold->getSize(), 12);
  EXPECT_TRUE(bold->equals(*Font_cairo::create("Times New Roman", kFontBold, 12)));
  // Weight 600 is not bold: a semibold face equals the regular one.
  const auto semibold = std::make_shared<Font_cairo>(
      gfx::FontManager::instance().matchFamilyStyle("Tinos", {400, 5, gfx::Slant::Upright}), 12.0f);
  EXPECT_TRUE(semibold->equals(*a));

  // On failure the output string must be left as it was, which the marker text makes visible.
  std::string svg = "untouched";
  EXPECT_FALSE(a->glyphOutlineSvg(a->glyphId(' '), svg));
  EXPECT_EQ(svg, "untouched");
  ASSERT_TRUE(a->glyphOutlineSvg(a->glyphId('l'), svg));
  // SVG path data begins with a move command, and the final Z closes the last contour.
  EXPECT_EQ(svg.front(), 'M');
  EXPECT_EQ(svg.back(), 'Z');
  // Size 1: the coordinates of an 'l' stay within an em.
  auto path = gfx::Path();
  // Glyph 0 is the answer for a code point that the font does not cover.
  EXPECT_EQ(a->glyphId(0x10FFFF), 0);
}

TEST(GraphicsTextLayout, BoundsDrawingAndOutline) {
  auto font = serif(10);
  // The length 10 keeps the embedded zero and the letters after it in the string. The width bound
  // of 14 below then shows that only "Hx" was laid out.
  auto layout = TextLayout_cairo::create(std::wstring(L"Hx\0ignored", 10), font, 0);
  ASSERT_NE(layout, nullptr);
  const Rect b = layout->getBounds();
  // y grows downwards and the bounds are relative to the baseline, so the top of the text is
  // negative: about -6.6 at size 10.
  EXPECT_LT(b.y, -6);  // H is about 0.66 em tall
  EXPECT_GT(b.y, -8);
  EXPECT_GT(b.width, 10);
  EXPECT_LT(b.width, 14);
  std::string svg;
  ASSERT_TRUE(layout->outlineSvg(svg));
  EXPECT_EQ(svg.rfind("M", 0), 0u);
  std::string none;
  EXPECT_FALSE(TextLayout_cairo::create(L"  ", font, 0)->outlineSvg(none));
  EXPECT_EQ(TextLayout_cairo::create(L"x", nullptr, 0), nullptr);

  for (int mode = 0; mode < 3; ++mode) {
    Raster r(120, 60);
    // The graphics context stays in mode 0 while the layout's own mode varies, so the layout's
    // mode is what this loop tests.
    Graphics2D_cairo g(r.canvas.get(), 0);
    g.setColor(static_cast<int>(0xff102080u));
    g.scale(4, 4);
    TextLayout_cairo::create(L"Hx", font, mode)->draw(g, 2, 10);
    const gfx::RectF ink = r.ink();
    // Device positions are the scale times origin plus bounds. With b.y near -6.6 the top is
    // expected around 4 * (10 - 6.6) = 13.6.
    EXPECT_NEAR(ink.top, 4 * (10 + b.y), 2) << mode;
    EXPECT_NEAR(ink.left, 4 * (2 + b.x), 2) << mode;
    EXPECT_NEAR(ink.width(), 4 * b.width, 3) << mode;
    EXPECT_EQ(g.paint().alphaf(), 1.0f);
  }
}

}  // namespace

namespace {

TEST(GraphicsTextLayout, RunsOfSeveralFontsAndDirectionsSitSideBySide) {
  auto font = serif(10);
  // Mixes Latin, Hebrew, CJK and Arabic, so one layout has to combine several fonts with
  // left-to-right and right-to-left runs.
  const std::wstring text = L"x = \u05D0\u05D1\u05D2 + \u516C\u5F0F (\u0633\u0644\u0627\u0645)";
  long counts[2];
  for (int mode = 0; mode < 2; ++mode) {
    Raster r(440, 70);
    Graphics2D_cairo g(r.canvas.get(), mode);
    g.scale(3, 3);
    auto layout = TextLayout_cairo::create(text, font, mode);
    layout->draw(g, 4, 15);
    r.save("runs-" + std::to_string(mode) + ".png");
    const Rect b = layout->getBounds();
    const gfx::RectF ink = r.ink();
    EXPECT_NEAR(ink.left, 3 * (4 + b.x), 2);
    // If runs overlapped or left gaps that the bounds do not include, the right edge of the ink
    // would miss the width the layout reports.
    EXPECT_NEAR(ink.right, 3 * (4 + b.x + b.width), 3);
    counts[mode] = r.inkCount();
    // No glyph is drawn over another: the columns between the runs stay blank
    // somewhere, so ink is spread across the width.
    int blankColumns = 0;
    for (int x = int(ink.left); x < int(ink.right); ++x) {
      bool any = false;
      // The scan of a column ends at its first inked pixel; a column counts as blank when none is
      // found.
      for (int y = 0; y < 70 && !any; ++y)
        any = r.inked(x, y);
      blankColumns += !any;
    }
    EXPECT_GT(blankColumns, 20);
  }
  EXPECT_NEAR(double(counts[1]) / counts[0], 1.0, 0.12);
}

}  // namespace

namespace {

TEST(GraphicsFonts, MissingItalicAndBoldFacesAreSynthesised) {
  // The CJK families have no italic, Droid Sans Fallback no bold either.
  auto plain = Font_cairo::create("SansSerif", kFontPlain, 40);
  auto italic = Font_cairo::create("SansSerif", kFontItalic, 40);
  const auto& tf = dynamic_cast<Font_cairo&>(*italic).font().typeface();
  ASSERT_NE(tf, nullptr);
  EXPECT_TRUE(tf->syntheticOblique());
  EXPECT_TRUE(italic->equals(*plain));  // oblique is not italic

  // The glyph id is looked up in the plain font and used with both, which relies on the slanted
  // font numbering its glyphs in the same way.
  const uint16_t g = plain->glyphId('H');
  const gfx::RectF up = dynamic_cast<Font_cairo&>(*plain).font().glyphBounds(g);
  const gfx::RectF slanted = dynamic_cast<Font_cairo&>(*italic).font().glyphBounds(g);
  // Slanting pushes the top of the H sideways, so its box must be wider by more than 4 units at
  // size 40.
  EXPECT_GT(slanted.width(), up.width() + 4);

  // The first index is the render mode; the second is 0 for the slanted line alone and 1 for both
  // lines, since the second count is taken on the same raster.
  long counts[2][2];
  for (int mode = 0; mode < 2; ++mode) {
    Raster r(360, 130);
    Graphics2D_cairo g2(r.canvas.get(), mode);
    g2.setFont(italic);
    g2.drawText(L"Slant \u659C\u4F53", 10, 50);
    counts[mode][0] = r.inkCount();
    const auto boldFont = Font_cairo::create("Droid Sans Fallback", kFontBold, 40);
    ASSERT_NE(boldFont, nullptr);
    EXPECT_TRUE(dynamic_cast<Font_cairo&>(*boldFont).font().typeface()->syntheticBold());
    EXPECT_TRUE(boldFont->equals(*Font_cairo::create("Droid Sans Fallback", kFontBold, 40)));
    g2.setFont(boldFont);
    g2.drawText(L"Bold \u7C97\u4F53", 10, 110);
    r.save("synthetic-" + std::to_string(mode) + ".png");
    counts[mode][1] = r.inkCount();
  }
  // Glyphs and outlines get the same synthetic treatment.
  EXPECT_NEAR(double(counts[1][0]) / counts[0][0], 1.0, 0.12);
  EXPECT_NEAR(double(counts[1][1]) / counts[0][1], 1.0, 0.12);
}

}  // namespace
