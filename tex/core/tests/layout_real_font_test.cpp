// Layout with the engine's own TeX font and its compiled-in metrics: units,
// delimiters of every size and arrows built from the real glyph pieces, and a
// drawing of them (PNG under the temporary folder) when the glyph files exist.

#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/env/Environment.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/glue/Arrows.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/units/Units.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/fonts/StartupTables.h"

namespace {

// The environment variable wins over the path compiled in as TQ_SOURCE_DIR, so a built test can
// run against a source tree that lies elsewhere.
std::filesystem::path resourceFolder() {
  const char* src = std::getenv("TQ_SOURCE_DIR");
  return std::filesystem::path(src ? src : TQ_SOURCE_DIR) / "build-resources" / "latex";
}

class RealFont : public ::testing::Test {
protected:
  // GoogleTest runs this once before the first test of the suite, so the font tables are built
  // once and shared. The resource root is set before the tables are built.
  static void SetUpTestSuite() {
    tex::resourceRoot() = resourceFolder().string();
    fontManager::buildFontTables();
  }

  // GoogleTest makes a new fixture for each test, so the font, the error flag and the message
  // start fresh. The size 20 given here is what the pixel check relies on.
  std::shared_ptr<fontManager::DefaultTeXFont> font = std::make_shared<fontManager::DefaultTeXFont>(nullptr, 20.0f);
  bool error = false;
  std::string message;
};

// Height counts up from the baseline and depth down from it. A delimiter may extend both ways, so
// its size is the sum of the two.
float total(const view::View& v) { return v.height + v.depth; }

}  // namespace

TEST_F(RealFont, UnitsFollowTheFontAndStyle) {
  core::Environment script(core::kStyleScript, font);
  const auto mu = fontManager::fontInfoById(font->getMuFontId());
  ASSERT_TRUE(mu);
  // A mu is an 18th of the quad of the symbol font of the style's size: the 7pt design in scripts.
  const auto scriptMu = fontManager::fontInfoById(mu->scriptVersion);
  ASSERT_TRUE(scriptMu);
  // The expected value takes the quad from the script version of the mu font and then applies the
  // script factor 0.7, so both the choice of font and the scaling are tested.
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitMu, script), 0.7f * scriptMu->quad / 18);
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitEm, script), 0.7f);
  // One pixel is 1 / 20 = 0.05 at font size 20. The script factor does not apply here; with it the
  // result would be 0.035.
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitPixel, script), 0.05f);
  core::Environment display(core::kStyleDisplay, font);
  EXPECT_FLOAT_EQ(tex::convertUnit(tex::kUnitEx, display), mu->xHeight);
}

TEST_F(RealFont, DelimitersOfEverySizeAreBuiltFromTheirPieces) {
  core::Environment env(core::kStyleDisplay, font);
  for (const char* name : {"lbrack", "lsqbrack", "lbrace", "Vert"}) {
    SCOPED_TRACE(name);
    float previous = 0;
    for (int size = 0; size <= 4; ++size) {
      auto d = tex::createDelimiterOfSize(nullptr, name, size, env, error, message);
      ASSERT_TRUE(d);
      // Sizes may repeat but must not shrink from one step to the next. The running value starts
      // again at 0 for each delimiter name.
      EXPECT_GE(total(*d), previous);
      previous = total(*d);
    }
    for (float height : {3.0f, 10.0f, 50.0f}) {
      auto d = tex::createExtensibleDelimiter(nullptr, name, height, env, error, message);
      ASSERT_TRUE(d);
      // The result must cover the requested height and may overshoot it by less than 3, because a
      // column grows by whole glyph pieces. A request for 10 may give 10 up to just under 13.
      EXPECT_GE(total(*d), height);
      EXPECT_LT(total(*d), height + 3);
      // A single glyph, or a column of glyph pieces.
      if (!std::dynamic_pointer_cast<view::CharView>(d)) {
        ASSERT_TRUE(std::dynamic_pointer_cast<view::VerticalView>(d));
        for (const auto& piece : d->children) EXPECT_TRUE(std::dynamic_pointer_cast<view::CharView>(piece));
      }
    }
    // An absurd request ends with a bounded column instead of millions of boxes.
    auto huge = tex::createExtensibleDelimiter(nullptr, name, 3e7f, env, error, message);
    ASSERT_TRUE(huge);
    EXPECT_LE(huge->children.size(), static_cast<size_t>(tex::kMaxExtensibleRepeats) + 3);
  }
  EXPECT_FALSE(error);
}

TEST_F(RealFont, ArrowsStretch) {
  core::Environment env(core::kStyleText, font);
  for (float width : {0.5f, 3.0f, 12.0f}) {
    // The flag chooses the direction: false asks for a right arrow, true for a left one.
    auto right = tex::createExtensibleArrow(nullptr, false, width, env, error, message);
    auto both = tex::createExtensibleDoubleArrow(nullptr, width, env, error, message);
    ASSERT_TRUE(right && both);
    // A width of 0.5 is shorter than the arrow head, so only the longer requests can be matched
    // closely. The double arrow is held to a much tighter tolerance than the single one.
    if (width > 2) {
      EXPECT_NEAR(right->width, width, 0.3f);  // within a few mu
      EXPECT_NEAR(both->width, width, 1e-4);
    } else {
      EXPECT_LT(std::fabs(right->width - width), 1.0f);  // just the head
    }
  }
  EXPECT_FALSE(error);
}

TEST_F(RealFont, DrawsDelimitersAndArrows) {
  // GTEST_SKIP leaves the test body at once, so nothing below runs without glyph files. The next
  // line asks for one font by name, since the folder can exist while that font still cannot be
  // loaded.
  if (!std::filesystem::exists(resourceFolder() / "fonts")) GTEST_SKIP() << "glyph files not assembled";
  if (!fontManager::fontById(fontManager::fontIdByName("cmex10"), nullptr)) GTEST_SKIP() << "no drawing fonts";
  core::Environment env(core::kStyleDisplay, font);
  view::HorizontalView row;
  for (int size = 0; size <= 4; ++size) {
    row.add(tex::createDelimiterOfSize(nullptr, "lbrack", size, env, error, message));
    row.add(std::make_shared<view::StrutView>(0.2f, 0, 0, 0));
  }
  for (const char* name : {"lbrace", "lsqbrack", "Vert", "rbrack"}) {
    row.add(tex::createExtensibleDelimiter(nullptr, name, 6, env, error, message));
    row.add(std::make_shared<view::StrutView>(0.2f, 0, 0, 0));
  }
  auto arrows = view::makeVerticalView();
  arrows->addWithInterline(tex::createExtensibleArrow(nullptr, false, 6, env, error, message), 0.5f);
  arrows->addWithInterline(tex::createExtensibleArrow(nullptr, true, 4, env, error, message), 0.5f);
  arrows->addWithInterline(tex::createExtensibleDoubleArrow(nullptr, 8, env, error, message), 0.5f);
  row.add(arrows);
  // The calls above share one error flag, so a single check before drawing covers the whole row.
  ASSERT_FALSE(error);

  // Pixels per layout unit. The 20 added to both sides of the surface leaves a margin of about 10
  // pixels around the row.
  constexpr float kSize = 30;
  auto surface = gfx::Surface::makeRaster(static_cast<int>(row.width * kSize) + 20,
                                          static_cast<int>(total(row) * kSize) + 20);
  gfx::Canvas canvas(*surface);
  canvas.clear(0xFFFFFFFFu);
  Graphics2D_cairo g(&canvas, kTextRenderOutlines);  // glyph outlines as the fonts define them
  g.scale(kSize, kSize);
  // The scale is already in force, so the 10 pixel margin is divided by it. The y argument is the
  // baseline, hence the added row height, which puts the top of the row at pixel 10.
  row.draw(nullptr, g, 10 / kSize, 10 / kSize + row.height);
  g.reset();
  const char* tmp = std::getenv("TMPDIR");
  auto dir = std::filesystem::path(tmp ? tmp : "/tmp") / "tarvequillo_layout_png";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(surface->writePng((dir / "tex_delimiters_arrows.png").string()));

  // Something was drawn where the tallest bracket stands.
  int inked = 0;
  // The mask drops the alpha byte, so a pixel counts as inked when its colour differs from the
  // white background. The count runs over the whole surface.
  for (int y = 0; y < surface->height(); ++y) {
    for (int x = 0; x < surface->width(); ++x) inked += (surface->pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
  }
  EXPECT_GT(inked, 500);
}
