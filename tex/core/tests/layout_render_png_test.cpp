/*
 * Builds boxes by hand, draws them through Cairo onto a white raster surface and writes each scene
 * to a PNG file. A small helper owns the surface, canvas and graphics and converts between layout
 * units and pixels, so the tests can place a box by its top-left pixel and then probe chosen
 * pixels for ink. The probes are worked out from the measured box sizes, so the drawing and the
 * checks must use the same scale and margin. The tests are skipped where the glyph font file is
 * missing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/breaker/LineBreaker.h"
#include "tex/core/env/Environment.h"
#include "tex/core/glue/Arrows.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/graphics/Font_cairo.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/tests/layout_fake_font.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/TextView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/decor/ColorView.h"
#include "tex/core/view/decor/FramedView.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/core/view/decor/ScaleView.h"

// Boxes built in code and drawn through the Cairo graphics into PNG files
// (kept under the temporary folder for a look by eye), with a few pixel checks.

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Pixels per layout unit. The font is created at size 1, so this scale alone decides how large the
// glyphs appear.
constexpr float kTextSize = 40;

// Glyphs drawn with the graphics' current font (no registered font id).
std::shared_ptr<view::View> glyph(char16_t c, float w = 0.6f, float h = 0.7f, float d = 0) {
  // The metrics are supplied by the caller and are not read from the font, so the layout depends
  // on these numbers and not on the real outline of the character.
  auto m = std::make_shared<fontManager::Metrics>(fontManager::Metrics{w, h, d, 0, 1});
  return std::make_shared<view::CharView>(fontManager::Char(c, nullptr, -1, m));
}

std::shared_ptr<view::View> space(float w) { return std::make_shared<view::StrutView>(w, 0, 0, 0); }

std::filesystem::path outputDir() {
  const char* tmp = std::getenv("TMPDIR");
  auto dir = std::filesystem::path(tmp ? tmp : "/tmp") / "tarvequillo_layout_png";
  std::filesystem::create_directories(dir);
  return dir;
}

// The canvas draws on the surface and the graphics on the canvas. Members are destroyed in reverse
// order of declaration, so the graphics go first and the surface last; keep this order.
struct Picture {
  std::unique_ptr<gfx::Surface> surface;
  std::unique_ptr<gfx::Canvas> canvas;
  std::unique_ptr<Graphics2D_cairo> g;

  Picture(int w, int h) {
    surface = gfx::Surface::makeRaster(w, h);
    canvas = std::make_unique<gfx::Canvas>(*surface);
    canvas->clear(0xFFFFFFFFu);
    g = std::make_unique<Graphics2D_cairo>(canvas.get(), 0);
    g->setFont(Font_cairo::createFromFile(kFontPath, 1));
  }

  // Draws a box with its top-left corner at pixel (x, y).
  void draw(view::View& box, float x, float y) {
    // Positions are divided by the scale because it applies to them too. The box is drawn at its
    // baseline, so its height is added to y to bring its top edge to the given pixel. The reset
    // keeps the scale from piling up over several draws.
    g->scale(kTextSize, kTextSize);
    box.draw(nullptr, *g, x / kTextSize, y / kTextSize + box.height);
    g->reset();
  }

  // True when the pixel is clearly not white.
  bool inked(int x, int y) { return (surface->pixel(x, y) & 0x00FFFFFFu) != 0x00FFFFFFu; }
};

class RenderPng : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!std::filesystem::exists(kFontPath)) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
};

}  // namespace

TEST_F(RenderPng, DecoratedRow) {
  auto framed = std::make_shared<view::FramedView>(glyph(u'x'), 0.05f, 0.1f);
  auto coloured = std::make_shared<view::ColorView>(glyph(u'y', 0.6f, 0.7f, 0.2f), 0xFFCC0000u, 0xFFFFEE00u);
  auto oval = std::make_shared<view::OvalView>(glyph(u'z'), 0.05f, 0.1f);
  oval->multiplier = 0.5f;
  auto shadow = std::make_shared<view::ShadowView>(glyph(u'A', 0.7f), 0.05f, 0.1f);
  shadow->shadowSize = 0.1f;
  // The shadow size is set after construction, so the test itself widens and deepens the box by
  // the same 0.1 to reserve room for it in the row.
  shadow->width += 0.1f;
  shadow->depth += 0.1f;
  auto rotated = std::make_shared<view::RotateView>(glyph(u'R', 0.7f), 45, 0, 0);
  auto mirrored = std::make_shared<view::ScaleView>(glyph(u'F'), -1, 1);
  auto bar = std::make_shared<view::OverBar>(glyph(u'b'), 0.1f, 0.05f);

  view::HorizontalView row;
  for (auto& b : std::initializer_list<std::shared_ptr<view::View>>{framed, coloured, oval, shadow, rotated,
                                                                     mirrored, bar}) {
    row.add(b);
    row.add(space(0.3f));
  }
  // The extra 20 pixels leave a margin of 10 on each side, which matches the offset of the draw
  // call below.
  Picture pic(static_cast<int>(row.width * kTextSize) + 20, static_cast<int>((row.height + row.depth) * kTextSize) + 20);
  pic.draw(row, 10, 10);
  ASSERT_TRUE(pic.surface->writePng((outputDir() / "decorated_row.png").string()));

  // Pixel rows count downwards, so this is the top margin plus the height of the row above its
  // baseline.
  const float baseline = 10 + row.height * kTextSize;
  // The frame's left edge runs through the baseline.
  EXPECT_TRUE(pic.inked(10 + 1, static_cast<int>(baseline)));
  // The colour box's background is yellow just above its baseline at its left edge.
  const float colourX = 10 + framed->width * kTextSize + 0.3f * kTextSize;
  // The probe lies two pixels below the baseline. The box has a depth of 0.2 * 40 = 8 pixels, so
  // the point is still inside its background.
  EXPECT_EQ(pic.surface->pixel(static_cast<int>(colourX) + 2, static_cast<int>(baseline) + 2) & 0x00FFFFFFu, 0xFFEE00u);
}

TEST_F(RenderPng, DelimitersArrowsAndBrokenLines) {
  auto font = std::make_shared<layouttest::FakeTeXFont>();
  // A parenthesis from the pieces U+239B..U+239D (top, extender, bottom).
  font->symbols["lparen"] = fontManager::CharFont(u'(', 0);
  font->glyphs[{0, u'('}] = {0.4f, 0.76f, 0.13f, 0};
  // The second slot is -1 because this parenthesis has no middle piece.
  font->extensions[{0, u'('}] = {0x239B, -1, 0x239C, 0x239D};
  // Top and bottom are 1.0 high each, so a request for 4 leaves 2.0 to be filled by extenders of
  // 0.5.
  font->glyphs[{0, 0x239B}] = {0.6f, 1.0f, 0, 0};
  font->glyphs[{0, 0x239C}] = {0.6f, 0.5f, 0, 0};
  font->glyphs[{0, 0x239D}] = {0.6f, 1.0f, 0, 0};
  font->symbols["leftarrow"] = fontManager::CharFont(0x2190, 0);
  font->symbols["rightarrow"] = fontManager::CharFont(0x2192, 0);
  font->symbols["minus_for_arrow"] = fontManager::CharFont(0x2212, 0);
  font->glyphs[{0, 0x2190}] = {0.84f, 0.5f, 0, 0};
  font->glyphs[{0, 0x2192}] = {0.84f, 0.5f, 0, 0};
  font->glyphs[{0, 0x2212}] = {0.84f, 0.5f, 0, 0};
  core::Environment env(0, font);
  bool error = false;
  std::string message;

  auto paren = tex::createExtensibleDelimiter(nullptr, "lparen", 4, env, error, message);
  auto arrow = tex::createExtensibleArrow(nullptr, false, 6, env, error, message);
  auto leftArrow = tex::createExtensibleArrow(nullptr, true, 3, env, error, message);
  auto both = tex::createExtensibleDoubleArrow(nullptr, 5, env, error, message);
  ASSERT_FALSE(error);

  auto text = std::make_shared<view::HorizontalView>();
  for (char16_t c : std::u16string(u"a+b=c+d+e=f")) {
    text->add(glyph(c));
    // The child count after the add is the index of the next glyph, so a line may end after an
    // operator but not before it. For "a+b" the position is 2.
    if (c == u'+' || c == u'=') text->breakPositions.push_back(static_cast<int32_t>(text->children.size()));
  }
  // Eleven glyphs of 0.6 make 6.6. Six glyphs would already pass 3, so the last usable position is
  // 4 and the lines read "a+b=", "c+d+" and "e=f".
  auto lines = tex::breakLines(text, 3, 0.3f, error, message);
  ASSERT_FALSE(error);
  // An unbroken row would be a stack of glyphs side by side with more than one child too, so this
  // only shows that the result is not empty or a single box.
  ASSERT_GT(lines->children.size(), 1u);

  auto arrows = view::makeVerticalView();
  for (auto& a : {arrow, leftArrow, both}) arrows->addWithInterline(a, 0.4f);
  view::HorizontalView scene;
  scene.add(paren);
  scene.add(space(0.5f));
  scene.add(arrows);
  scene.add(space(0.5f));
  scene.add(lines);

  Picture pic(static_cast<int>(scene.width * kTextSize) + 20,
              static_cast<int>((scene.height + scene.depth) * kTextSize) + 20);
  pic.draw(scene, 10, 10);
  ASSERT_TRUE(pic.surface->writePng((outputDir() / "delimiters_arrows_lines.png").string()));

  // The parenthesis covers its full requested height: ink near its top and its bottom.
  const float top = 10 + (scene.height - paren->height) * kTextSize;
  const float bottom = top + (paren->height + paren->depth) * kTextSize;
  bool inkTop = false, inkBottom = false;
  // The curve inks only some columns at a given height, so the whole width is searched in one
  // pixel row near the top and one near the bottom.
  for (int x = 10; x < 10 + static_cast<int>(paren->width * kTextSize); ++x) {
    inkTop = inkTop || pic.inked(x, static_cast<int>(top) + 6);
    inkBottom = inkBottom || pic.inked(x, static_cast<int>(bottom) - 12);
  }
  EXPECT_TRUE(inkTop);
  EXPECT_TRUE(inkBottom);
}

TEST_F(RenderPng, TextViewMeasuresItsText) {
  tex::TextFontRecord record;
  record.setTextFont("Serif");
  // The text box below is built from this font, so the test stops here if the family gave none.
  ASSERT_TRUE(record.font);
  view::TextView text(record, L"Text mode", 0, 1, nullptr);
  ASSERT_TRUE(text.layout);
  EXPECT_GT(text.width, 3);
  EXPECT_LT(text.width, 6);
  EXPECT_GT(text.height, 0.5f);
  view::TextView bold(record, L"Text mode", 1, 1, nullptr);
  // The two boxes differ only in the style argument, 0 against 1, so the greater width shows that
  // the style reaches the measured text.
  EXPECT_GT(bold.width, text.width);

  Picture pic(static_cast<int>(text.width * kTextSize) + 20, 60);
  pic.draw(text, 10, 10);
  ASSERT_TRUE(pic.surface->writePng((outputDir() / "text_view.png").string()));
  bool ink = false;
  // Looks along one pixel row, five above the baseline, and stops at the first inked pixel.
  for (int x = 10; x < 60 && !ink; ++x) ink = pic.inked(x, 10 + static_cast<int>(text.height * kTextSize) - 5);
  EXPECT_TRUE(ink);
}
