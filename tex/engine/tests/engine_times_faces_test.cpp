// The default look, through the facade with the Times faces: operators from
// those faces stand on the math axis as TeX's own do, and all of Greek
// follows the Greek letter style.

#include <gtest/gtest.h>

#include <cmath>

#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/graphics/InkBoundsGraphics.h"
#include "tex/core/view/CharView.h"
#include "tex/core/utils/Utf.h"
#include "tex/core/view/View.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

using enginetest::tinos;

class TimesFaces : public ::testing::Test {
protected:
  void SetUp() override {
    if (!enginetest::haveGlyphFiles()) GTEST_SKIP() << "engine resource folder not assembled";
    if (!std::filesystem::exists(tinos("Regular"))) GTEST_SKIP() << "Tinos not installed";
    engine = LaTeXEngine::instance();
    // Another test of this process may have started it with a stand-in parser.
    if (engine->isInitialized()) GTEST_SKIP() << "the engine was started by another test of this process";
    tex::setDefaultLatexFrontEnd(nullptr);
    ASSERT_TRUE(engine->init(enginetest::resourceFolder().string(), tinos("Regular"), tinos("Bold"),
                             tinos("Italic"), tinos("BoldItalic")));
  }

  std::shared_ptr<tex::TeXRender> render(const std::wstring& latex, int letterStyle = 0, int greekStyle = 0) {
    auto [r, error, message] = engine->render(
        {.latex = latex, .textSize = kSize, .letterFontStyle = letterStyle, .greekFontStyle = greekStyle});
    EXPECT_TRUE(r && !error) << wideToUtf8(latex) << ": " << message;
    return error ? nullptr : r;
  }

  // The ink of a formula in pixels above its baseline (y up).
  struct Ink {
    double bottom = 0, top = 0;
    double middle() const { return (bottom + top) / 2; }
  };
  Ink ink(const std::wstring& latex) {
    auto r = render(latex);
    if (!r) return {};
    InkBoundsGraphics g;
    engine->draw(r, g, 0, 0);
    EXPECT_FALSE(g.empty()) << wideToUtf8(latex);
    const double baseline = r->top + r->box->height * r->textSize;
    return {baseline - g.bottom(), baseline - g.top()};
  }

  // The glyphs of a formula, in drawing order.
  static void collectGlyphs(const view::View& v, std::vector<const view::CharView*>& out) {
    if (const auto* glyph = dynamic_cast<const view::CharView*>(&v)) out.push_back(glyph);
    for (const auto& child : v.children)
      if (child) collectGlyphs(*child, out);
  }

  static constexpr float kSize = 100;
  std::shared_ptr<LaTeXEngine> engine;
};

// The Times faces put the middle of + − = < > a third of an em up; TeX's
// fonts centre them on the axis that its dots, arrows and fraction bars use.
TEST_F(TimesFaces, OperatorsAndRelationsStandOnTheMathAxis) {
  const double axis = ink(L"\\cdot").middle();
  EXPECT_NEAR(axis, 0.25 * kSize, 1.5);
  for (const wchar_t* op : {L"+", L"-", L"=", L"<", L">", L"\\le", L"\\ge", L"\\times", L"\\div", L"\\ne"}) {
    EXPECT_NEAR(ink(op).middle(), axis, 1.0) << wideToUtf8(op);
  }
  // In a script the axis is the script's.
  EXPECT_NEAR(ink(L"{}^{-}").middle() - ink(L"{}^{\\cdot}").middle(), 0, 1.0);
  // A long arrow's shaft (a Times minus) lines up with its head.
  const Ink shaft = ink(L"\\relbar");
  EXPECT_NEAR(shaft.middle(), ink(L"\\rightarrow").middle(), 1.0);
  // The colon is punctuation of the text face and stays on the baseline.
  EXPECT_NEAR(ink(L":").bottom, 0, 2.0);
  // Text is not math: a plus in \text keeps the face's own place.
  EXPECT_GT(ink(L"\\text{+}").middle(), axis + 0.05 * kSize);
}

// One letter style for all of Greek: the variant forms are set in the face
// the Greek style picks, as the letters are (they were left in TeX's italic).
// TeX's \epsilon is the lunate form, its \varepsilon the round one.
TEST_F(TimesFaces, TheWholeGreekAlphabetFollowsTheGreekStyle) {
  const struct {
    const wchar_t* source;
    uint16_t code;
  } letters[] = {
      {L"\\alpha", 0x03B1},      {L"\\beta", 0x03B2},     {L"\\epsilon", 0x03F5},   {L"\\varepsilon", 0x03B5},
      {L"\\vartheta", 0x03D1},   {L"\\varkappa", 0x03F0}, {L"\\varpi", 0x03D6},     {L"\\varrho", 0x03F1},
      {L"\\varsigma", 0x03C2},   {L"\\phi", 0x03D5},      {L"\\varphi", 0x03C6},    {L"\\Omega", 0x03A9},
  };
  const char* faces[] = {"TimesNewRoman", "TimesNewRomanBold", "TimesNewRomanItalic", "TimesNewRomanItalicBold"};
  for (int style : {0, 1, 2, 3}) {
    const int face = fontManager::fontIdByName(faces[style]);
    for (const auto& letter : letters) {
      auto r = render(letter.source, 0, style);
      ASSERT_TRUE(r);
      std::vector<const view::CharView*> glyphs;
      collectGlyphs(*r->box, glyphs);
      ASSERT_EQ(glyphs.size(), 1u) << wideToUtf8(letter.source);
      ASSERT_TRUE(glyphs[0]->charFont);
      EXPECT_EQ(glyphs[0]->charFont->fontId, face) << wideToUtf8(letter.source) << " style " << style;
      EXPECT_EQ(glyphs[0]->charFont->c, letter.code) << wideToUtf8(letter.source);
    }
  }
  // The typed round epsilon is \varepsilon: it too follows the style.
  auto typed = render(L"\u03B5", 0, 0);
  ASSERT_TRUE(typed);
  std::vector<const view::CharView*> glyphs;
  collectGlyphs(*typed->box, glyphs);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0]->charFont->fontId, fontManager::fontIdByName("TimesNewRoman"));
}

// The Times letters and TeX's brackets are both of the roman text family:
// an f takes no italic correction before a bracket, as before a comma of its
// own face (TeX's rule for characters of one text family).
TEST_F(TimesFaces, NoItalicCorrectionBetweenCharactersOfTheRomanFamily) {
  const auto width = [&](const wchar_t* latex) {
    auto r = render(latex);
    return r ? double(r->box->width) * r->textSize : 0.0;
  };
  EXPECT_NEAR(width(L"f(") - width(L"("), width(L"f,") - width(L","), 0.5);
  EXPECT_NEAR(width(L"x(") - width(L"("), width(L"x"), 0.5);
  // Alone the f keeps its correction, 0.101 em of the regular face.
  EXPECT_NEAR(width(L"f") - (width(L"f(") - width(L"(")), 0.101 * kSize, 0.5);
}

}  // namespace
