// The LaTeXEngine facade: start-up, font styles, render, draw and view-state
// export, and failures reported through the error flag.

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"
#include "tex/engine/tests/engine_viewstate_reader.h"

namespace {

using enginetest::tinos;

// The engine is one per process and never torn down, and the faces it loads
// stay registered: a test of its first start runs only while no earlier test
// of the process has started it (ctest runs each test in a process of its own).
constexpr const char* kStartedEarlier = "the engine was started by an earlier test of this process";

// Tests the process-wide engine with a toy parser as the default front end. Since the engine is
// shared, what one test starts or sets is still there for the next test of the same process. A
// test that renders calls initAll() first, then render(), which unpacks the outcome into the
// returned render, error and message.
class Facade : public ::testing::Test {
protected:
  // The front end is installed before any init() call, so the context created there picks it up.
  // Fetching the instance does not start the engine.
  void SetUp() override {
    if (!enginetest::haveGlyphFiles()) GTEST_SKIP() << "engine resource folder not assembled";
    if (!std::filesystem::exists(tinos("Regular"))) GTEST_SKIP() << "Tinos not installed";
    tex::setDefaultLatexFrontEnd(std::make_shared<enginetest::ToyFrontEnd>());
    engine = LaTeXEngine::instance();
  }

  // Contexts of later tests get the parser again.
  void TearDown() override { tex::setDefaultLatexFrontEnd(nullptr); }

  // May be called by every test: on a started engine init() returns true and keeps the existing
  // context.
  bool initAll() {
    return engine->init(enginetest::resourceFolder().string(), tinos("Regular"), tinos("Bold"), tinos("Italic"),
                        tinos("BoldItalic"));
  }

  // Overwrites error and message on each call, so neither is left over from an earlier render. The
  // result is null on failure.
  std::shared_ptr<tex::TeXRender> render(const std::wstring& latex, int letterStyle = 0, int mode = 0) {
    // No text size is given, so the default applies; the export test expects it to be 20.
    RenderOutcome outcome = engine->render(
        {.latex = latex, .textWidth = 400, .lineSpace = 5, .letterFontStyle = letterStyle, .mode = mode});
    error = outcome.error;
    message = outcome.message;
    return outcome.render;
  }

  std::shared_ptr<LaTeXEngine> engine;
  bool error = false;
  std::string message;
};

}  // namespace

TEST_F(Facade, RenderBeforeInitIsAnInternalError) {
  if (engine->isInitialized()) GTEST_SKIP() << kStartedEarlier;
  EXPECT_FALSE(engine->isInitialized());
  EXPECT_FALSE(render(L"x"));
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "Internal Error");
  // Holds one byte beforehand, so the size check shows that a failed export leaves the buffer
  // alone.
  std::vector<uint8_t> out{1};
  EXPECT_FALSE(engine->exportViewState(nullptr, out));
  EXPECT_EQ(out.size(), 1u);
}

TEST_F(Facade, InitOnceAndFailuresCanBeRetried) {
  if (engine->isInitialized()) GTEST_SKIP() << kStartedEarlier;
  // The failed start leaves no context behind, which is what lets initAll() succeed on the same
  // object.
  EXPECT_FALSE(engine->init("", tinos("Regular"), "", "", ""));
  EXPECT_FALSE(engine->isInitialized());
  EXPECT_FALSE(engine->context());
  ASSERT_TRUE(initAll());
  auto* context = engine->context();
  // This folder would fail a first start. Here the arguments are ignored, because the engine is
  // already running.
  EXPECT_TRUE(engine->init("/elsewhere", "", "", "", ""));
  EXPECT_EQ(engine->context(), context);
  EXPECT_EQ(LaTeXEngine::instance().get(), engine.get());
}

TEST_F(Facade, MissingBoldFaceLeavesTheVariantAlone) {
  if (engine->isInitialized()) GTEST_SKIP() << kStartedEarlier;
  ASSERT_TRUE(engine->init(enginetest::resourceFolder().string(), tinos("Regular"), "", tinos("Italic"), ""));
  // The id -1 means that no font is registered under this name.
  EXPECT_EQ(fontManager::fontIdByName("TimesNewRomanBold"), -1);
  ASSERT_TRUE(render(L"x"));
  const int regular = fontManager::fontIdByName("TimesNewRoman");
  const auto info = fontManager::fontInfoById(regular);
  ASSERT_TRUE(info);
  // With no bold face, the regular font is its own bold version, so following the link still leads
  // to a usable font.
  EXPECT_EQ(info->boldVersion, regular);
  EXPECT_EQ(info->itVersion, fontManager::fontIdByName("TimesNewRomanItalic"));
}

TEST_F(Facade, FontStylesAndModes) {
  ASSERT_TRUE(initAll());
  ASSERT_TRUE(render(L"x", 2, 7));
  // A mode of 7 is not taken over and the record holds 0, whereas the 2 passed further down is
  // kept.
  EXPECT_EQ(engine->context()->textFontRecord.renderMode, 0);
  auto& capitals = fontManager::textStyleTable().at("mathnormal").entries[fontManager::TextStyleMapping::Capitals];
  EXPECT_EQ(capitals->c, 'A');
  // Letter style 2 selects the italic face for capitals; the render with style 0 below gives the
  // regular face.
  EXPECT_EQ(capitals->fontId, fontManager::fontIdByName("TimesNewRomanItalic"));
  ASSERT_TRUE(render(L"x", 0, 2));
  EXPECT_EQ(engine->context()->textFontRecord.renderMode, 2);
  EXPECT_EQ(fontManager::textStyleTable().at("mathnormal").entries[1]->fontId,
            fontManager::fontIdByName("TimesNewRoman"));
  const auto& symbols = fontManager::symbolFontMap();
  // Both names of the not-equal sign must lead to the same character.
  EXPECT_EQ(symbols.at("ne").c, 0x2260);
  EXPECT_EQ(symbols.at("neq").c, 0x2260);
  EXPECT_EQ(symbols.at("semicolon").c, 0x037E);
  EXPECT_EQ(symbols.at("Sigma").c, 0x03A3);
  EXPECT_EQ(symbols.at("Omega").c, 0x03A9);
  // Easy to swap: \phi is the straight form, U+03D5, and \varphi the curly one, U+03C6.
  EXPECT_EQ(symbols.at("phi").c, 0x03D5);
  EXPECT_EQ(symbols.at("varphi").c, 0x03C6);
}

TEST_F(Facade, RenderDrawAndExport) {
  ASSERT_TRUE(initAll());
  auto r = render(L"x+1=y");
  ASSERT_TRUE(r) << message;
  EXPECT_GT(r->getWidth(), 20);
  EXPECT_GT(r->getHeight(), 5);
  EXPECT_EQ(r->left, 0);  // the context asks for true values

  // The extra 20 pixels leave a margin of 10 on each side, as the formula is drawn at (10, 10).
  auto surface = gfx::Surface::makeRaster(r->getWidth() + 20, r->getHeight() + 20);
  gfx::Canvas canvas(*surface);
  canvas.clear(0xFFFFFFFFu);
  Graphics2D_cairo g(&canvas, 0);
  ASSERT_TRUE(engine->draw(r, g, 10, 10));
  // Counts pixels that are not pure white. The mask drops the alpha byte, so only the colour is
  // compared.
  int inked = 0;
  for (int y = 0; y < surface->height(); ++y)
    for (int x = 0; x < surface->width(); ++x)
      if ((surface->pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) ++inked;
  EXPECT_GT(inked, 30);
  EXPECT_FALSE(engine->draw(nullptr, g, 0, 0));

  // Starts with a marker byte to show that the export appends to the buffer; the document itself
  // is read from the second byte on.
  std::vector<uint8_t> out{0xEE};
  ASSERT_TRUE(engine->exportViewState(r, out));
  EXPECT_EQ(out[0], 0xEE);
  std::vector<uint8_t> body(out.begin() + 1, out.end());
  const auto doc = enginetest::ViewStateReader(body).read();
  EXPECT_FLOAT_EQ(doc.textSize, 20);
  EXPECT_TRUE(doc.hasRoot);
  EXPECT_GE(doc.paths.size(), 4u);  // x, +, 1, =, y: at least four distinct glyphs
}

TEST_F(Facade, DrawnOnWhiteIsTheInkFittedRenderOnAWhiteRaster) {
  ASSERT_TRUE(initAll());
  auto r = render(L"x+1=y");
  ASSERT_TRUE(r) << message;
  const auto fitted = engine->inkFitted(r);
  ASSERT_TRUE(fitted);
  const auto picture = engine->drawnOnWhite(r);
  ASSERT_TRUE(picture);
  // A picture has at least one pixel per side, even where the fitted render measures 0.
  EXPECT_EQ(picture->width(), std::max(1, fitted->getWidth()));
  EXPECT_EQ(picture->height(), std::max(1, fitted->getHeight()));
  // The conditional expression below picks which of the two counters to increment, so each pixel
  // is counted once.
  int inked = 0, white = 0;
  for (int y = 0; y < picture->height(); ++y)
    for (int x = 0; x < picture->width(); ++x)
      ((picture->pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu ? white : inked)++;
  EXPECT_GT(inked, 30);
  // Even cropped to its ink, a formula is mostly background, so this fails if the raster was not
  // filled with white.
  EXPECT_GT(white, inked);
  EXPECT_FALSE(engine->drawnOnWhite(nullptr));
}

TEST_F(Facade, ErrorsComeBackAsFlagAndMessage) {
  ASSERT_TRUE(initAll());
  EXPECT_FALSE(render(L"\\fail"));
  EXPECT_TRUE(error);
  EXPECT_FALSE(message.empty());
  // A formula whose layout fails reports it instead of crashing.
  auto r = render(L"\xD800");
  // The source is half of a surrogate pair, not a full character. Either result is accepted, but a
  // null render must come with the error flag set.
  if (!r) {
    EXPECT_TRUE(error);
  }
}
