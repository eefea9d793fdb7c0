// The render builder's settings, fitting to a width, and TeXRender's size,
// insets, colour and drawing.

#include <gtest/gtest.h>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/TeXRenderBuilder.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

// Drives the render builder directly, mostly with small boxes built in code, so that sizes can be
// worked out by hand: at size 20 one box unit is 20 pixels. SetUp creates the context and sets the
// size, then each test changes settings and builds. The builder keeps its settings from one build
// to the next, and tests that build several times rely on it. The last test draws a finished
// render on a raster surface and reads the pixels back.
class Builder : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test uses the context while it
    // is still null.
    if (!enginetest::haveGlyphFiles()) GTEST_SKIP() << "engine resource folder not assembled";
    context = std::make_unique<tex::TeXContext>(enginetest::resourceFolder().string(),
                                                std::make_shared<enginetest::ToyFrontEnd>(), error, message);
    ASSERT_FALSE(error) << message;
    builder.setSize(20);
  }

  // A row of n struts of width 1 (box units) that may break after each one.
  static std::shared_ptr<element::Element> struts(int n) {
    // n is captured by value because the lambda runs later, during the build, when the parameter
    // no longer exists.
    return std::make_shared<enginetest::BoxElement>([n](core::Environment&) {
      auto row = std::make_shared<view::HorizontalView>();
      for (int i = 0; i < n; ++i) {
        row->add(std::make_shared<view::StrutView>(1, 0.5f, 0.25f, 0));
        // Taken after the add, so the positions run from 1 to n, each one just behind the strut
        // added last.
        row->breakPositions.push_back(static_cast<int32_t>(row->children.size()));
      }
      return row;
    });
  }

  bool error = false;
  std::string message;
  std::unique_ptr<tex::TeXContext> context;
  tex::TeXRenderBuilder builder;
};

}  // namespace

TEST_F(Builder, SizeIsRequired) {
  builder.setSize(-1);
  EXPECT_FALSE(builder.build(*context, nullptr, error, message));
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "A size is required, call function setSize before build.");
}

TEST_F(Builder, WidthSettingsNeedAWidthUnit) {
  builder.setIsMaxWidth(true, error);
  EXPECT_TRUE(error);
  // Cleared by hand, so that the next check shows what setLineSpace itself reports.
  error = false;
  builder.setLineSpace(2, 5, error);
  EXPECT_TRUE(error);
  error = false;
  builder.setWidth(2, 100, 2);
  builder.setIsMaxWidth(true, error);
  EXPECT_FALSE(error);
  // The alignment 2 passed to setWidth has been replaced by 0.
  EXPECT_EQ(builder.alignment, 0);
}

TEST_F(Builder, EmptyFormulaAndInsets) {
  auto r = builder.build(*context, nullptr, error, message);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->left, 3);  // trunc(20 * 0.18)
  EXPECT_EQ(r->bottom, 3);
  // With no content, only the insets remain: 3 on each of the two sides.
  EXPECT_EQ(r->getWidth(), 6);
  EXPECT_EQ(r->getHeight(), 6);
  builder.setTrueValues(true);
  r = builder.build(*context, nullptr, error, message);
  EXPECT_EQ(r->getWidth(), 0);
  EXPECT_EQ(r->getHeight(), 0);
  EXPECT_FALSE(error);
}

TEST_F(Builder, ForegroundNeedsAlpha) {
  builder.setForeground(0x00FF0000u);
  // With alpha 0 the colour is not used at all: the result is opaque black, without the red.
  EXPECT_EQ(builder.build(*context, nullptr, error, message)->foreground, 0xFF000000u);
  builder.setForeground(0x80FF0000u);
  EXPECT_EQ(builder.build(*context, nullptr, error, message)->foreground, 0x80FF0000u);
}

TEST_F(Builder, MagnificationScalesTheTextSizeNotTheInsets) {
  fontManager::DefaultTeXFont::setMagnification(1500);
  auto r = builder.build(*context, struts(2), error, message);
  // The magnification is static and outlives this test's builder, so it is reset before the first
  // assertion that could leave the test early.
  fontManager::DefaultTeXFont::setMagnification(0);
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->textSize, 30);
  // Derived from the unscaled size: trunc(20 * 0.18) = 3, where the magnified 30 would give
  // trunc(5.4) = 5.
  EXPECT_EQ(r->left, 3);
  EXPECT_EQ(r->getWidth(), 2 * 30 + 6);
}

TEST_F(Builder, FontTypeFlags) {
  struct Case {
    int32_t type;
    bool ss, bold, it, roman, tt;
  };
  // The type is a sum of bits: 6 = 2 + 4 turns on bold and italic, 25 = 1 + 8 + 16 turns on ss,
  // roman and tt.
  for (const Case& c : {Case{0, false, false, false, false, false}, Case{6, false, true, true, false, false},
                        Case{25, true, false, false, true, true}}) {
    std::shared_ptr<fontManager::TeXFont> seen;
    // Called during the build, so the font seen here is the one the type flags produced for the
    // formula.
    auto probe = std::make_shared<enginetest::BoxElement>([&seen](core::Environment& env) {
      seen = env.font;
      return std::make_shared<view::StrutView>(0, 0, 0, 0);
    });
    builder.setFontType(c.type);
    ASSERT_TRUE(builder.build(*context, probe, error, message));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->getSs(), c.ss) << c.type;
    EXPECT_EQ(seen->getBold(), c.bold) << c.type;
    EXPECT_EQ(seen->getIt(), c.it) << c.type;
    EXPECT_EQ(seen->getRoman(), c.roman) << c.type;
    EXPECT_EQ(seen->getTt(), c.tt) << c.type;
  }
}

TEST_F(Builder, FitsTheWidth) {
  builder.setTrueValues(true);
  // Exactly the width, centred: struts of (10 - 4) / 2 units on each side.
  builder.setWidth(2, 200, 2);  // 200 px = 10 units at size 20
  auto r = builder.build(*context, struts(4), error, message);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->getWidth(), 200);
  // The left strut, the content and the right strut.
  ASSERT_EQ(r->box->children.size(), 3u);
  EXPECT_FLOAT_EQ(r->box->children[0]->width, 3);
  // As wide as the content.
  builder.setIsMaxWidth(true, error);
  r = builder.build(*context, struts(4), error, message);
  EXPECT_EQ(r->getWidth(), 80);
  // Wider than the width without line space: not broken.
  r = builder.build(*context, struts(15), error, message);
  EXPECT_EQ(r->getWidth(), 300);
  // With line space: broken into lines of at most 10 units, 1 unit (20 px) apart.
  builder.setLineSpace(2, 20, error);
  r = builder.build(*context, struts(15), error, message);
  ASSERT_TRUE(r);
  EXPECT_LE(r->getWidth(), 200);
  EXPECT_EQ(r->getHeight(), (2 * 15) + 20);  // two lines of 0.75 units and one interline
  EXPECT_FALSE(error);
}

TEST_F(Builder, DrawLeavesTheTransformAtIdentityAndTheColour) {
  auto r = builder.build(*context, enginetest::charsRow(*context, L"x"), error, message);
  ASSERT_TRUE(r);
  r->foreground = 0xFFFF0000u;
  auto surface = gfx::Surface::makeRaster(r->getWidth() + 4, r->getHeight() + 4);
  gfx::Canvas canvas(*surface);
  // White has a green value of 255, so the background is not taken for red ink in the scan at the
  // end.
  canvas.clear(0xFFFFFFFFu);
  Graphics2D_cairo g(&canvas, 1);
  // Differs from the render's own foreground, so the check after draw can tell a restored colour
  // from one left at red.
  g.setColor(static_cast<int>(0xFF00FF00u));
  r->draw(context.get(), g, 2, 2);
  EXPECT_EQ(g.getColor(), static_cast<int>(0xFF00FF00u));
  // Whatever the transform was before, it is the identity afterwards.
  Graphics2D_cairo moved(&canvas, 1);
  moved.translate(7, 7);
  moved.scale(3, 3);
  r->draw(context.get(), moved, 500, 500);
  EXPECT_EQ(moved.sx(), 1);
  EXPECT_EQ(moved.sy(), 1);
  // Red ink somewhere in the picture.
  bool red = false;
  for (int y = 0; y < surface->height(); ++y)
    for (int x = 0; x < surface->width(); ++x)
      if (const uint32_t p = surface->pixel(x, y); ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 100) red = true;
  EXPECT_TRUE(red);
}
