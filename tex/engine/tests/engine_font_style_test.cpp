// Font switches, text mode, styles and sizes typeset end to end: the sizes
// they give, and size settings, text fonts and bad numbers that must not
// outlive or break a render.

#include <gtest/gtest.h>

#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/utils/Utf.h"
#include "tex/core/view/CharView.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

class FontStyleRenders : public enginetest::ParsedRenders {};

TEST_F(FontStyleRenders, SizesAndStylesScaleTheirContent) {
  EXPECT_GT(width(L"\\Huge x"), 4 * width(L"\\tiny x"));
  EXPECT_GT(height(L"\\Huge x"), 4 * height(L"\\tiny x"));
  EXPECT_GT(width(L"\\large x"), width(L"x"));
  EXPECT_LT(width(L"\\small x"), width(L"x"));
  EXPECT_LT(width(L"\\scriptstyle x"), width(L"x"));
  EXPECT_LT(width(L"\\scriptscriptstyle x"), width(L"\\scriptstyle x"));
  // Sizes do not compound: a size inside another is relative to normal.
  EXPECT_EQ(width(L"\\Huge\\normalsize x"), width(L"x"));
  // A switch ends with its group.
  EXPECT_NEAR(width(L"{\\Huge x}y"), width(L"\\Huge x") + width(L"y"), 1);
  // \displaystyle makes a big operator larger.
  EXPECT_GT(height(L"\\displaystyle\\sum"), height(L"\\textstyle\\sum"));
}

TEST_F(FontStyleRenders, FontSwitchesChangeTheGlyphs) {
  EXPECT_NE(width(L"\\mathbf{xyz}"), width(L"xyz"));
  EXPECT_NE(width(L"\\mathrm{xyz}"), width(L"xyz"));
  EXPECT_NE(width(L"\\mathtt{iii}"), width(L"\\mathrm{iii}"));
  EXPECT_EQ(width(L"{\\bf xyz}"), width(L"\\mathbf{xyz}"));
  EXPECT_EQ(width(L"\\cal{A}"), width(L"\\mathcal{A}"));
  EXPECT_NE(width(L"\\mathbb{R}"), width(L"R"));
  EXPECT_GT(width(L"\\textcircled{a}"), width(L"\\mathrm{a}"));
}

// The font of every glyph of a formula, in drawing order.
void collectGlyphFonts(const view::View& v, std::vector<std::string>& out) {
  if (const auto* glyph = dynamic_cast<const view::CharView*>(&v); glyph && glyph->charFont) {
    const auto& names = fontManager::fontNameList();
    const auto id = static_cast<size_t>(glyph->charFont->fontId);
    out.push_back(id < names.size() ? names[id] : "?");
  }
  for (const auto& child : v.children)
    if (child)
      collectGlyphFonts(*child, out);
}

// As in TeX, the math alphabets (\mathbf, \mathsf, \mathtt, \mathit and \bf,
// \sf, \tt, \it in math) change only the letters, digits and capital Greek,
// not operators, delimiters, radical signs or arrows; \boldsymbol makes every
// symbol bold, and text in a font (\textbf, \textsf) is all in it. An
// alphabet replaces the one around it rather than adding to it (\mathrm,
// \mathcal and operator names too); math in bold text is not bold, while
// text under \mathbf is (\textbf is \mathbf{\text{..}}).
TEST_F(FontStyleRenders, MathAlphabetsLeaveSymbolsAlone) {
  using Fonts = std::vector<std::string>;
  const std::pair<const wchar_t*, Fonts> cases[] = {
      {L"\\mathbf{x1\\Gamma}", {"cmbx10", "cmbx10", "cmbx10"}},
      {L"\\mathbf{\\delta+\\alpha=(}", {"cmmi10_unchanged", "cmr10", "cmmi10_unchanged", "cmr10", "cmr10"}},
      {L"{\\bf \\delta+x}", {"cmmi10_unchanged", "cmr10", "cmbx10"}},
      {L"\\mathbf{\\boldsymbol{\\delta}}", {"cmmib10_unchanged"}},
      {L"\\boldsymbol{\\delta+x}", {"cmmib10_unchanged", "cmbx10", "cmmib10"}},
      {L"\\mathbf{\\left(x\\right)}", {"cmr10", "cmbx10", "cmr10"}},
      {L"\\mathbf{\\sqrt{x}}", {"cmsy10", "cmbx10"}},
      {L"\\mathbf{\\xrightarrow{f}}", {"cmbx7", "cmsy10", "cmsy10"}},
      {L"\\boldsymbol{\\left(x\\right)}", {"cmbx10", "cmmib10", "cmbx10"}},
      {L"\\boldsymbol{\\sqrt{x}}", {"cmbsy10", "cmmib10"}},
      {L"\\textbf{a-b}", {"cmbx10", "cmbx10", "cmbx10"}},
      {L"\\text{\\bf a-b}", {"cmbx10", "cmbx10", "cmbx10"}},
      {L"\\mathsf{x+(1)}", {"cmss10", "cmr10", "cmr10", "cmss10", "cmr10"}},
      {L"\\mathtt{a=\\Gamma}", {"cmtt10", "cmr10", "cmtt10"}},
      {L"\\mathit{f(\\delta)}", {"cmti10", "cmr10", "cmmi10_unchanged", "cmr10"}},
      {L"{\\sf x+y}", {"cmss10", "cmr10", "cmss10"}},
      {L"\\textsf{a+b}", {"cmss10", "cmss10", "cmss10"}},
      {L"\\mathbf{\\mathsf{x}}", {"cmss10"}},
      {L"\\mathsf{\\mathbf{x}}", {"cmbx10"}},
      {L"{\\bf\\it x}", {"cmti10"}},
      {L"\\mathbf{\\mathrm{x}\\sin x}", {"cmr10", "cmr10", "cmr10", "cmr10", "cmbx10"}},
      {L"\\mathbf{x\\mathcal{A}}", {"cmbx10", "cmsy10"}},
      {L"\\mathbb{\\mathbf{R}}", {"cmbx10"}},
      {L"\\boldsymbol{\\mathsf{x}\\mathrm{x}}", {"cmssbx10", "cmbx10"}},
      {L"\\mathsf{\\boldsymbol{x}}", {"cmmib10"}},
      {L"\\textbf{$x+(y)$}", {"cmmi10", "cmr10", "cmr10", "cmmi10", "cmr10"}},
      {L"\\textit{$\\Omega$}", {"cmr10"}},
      {L"\\text{\\bf a$\\text{b}$\\text{c}}", {"cmbx10", "cmbx10", "cmbx10"}},
      {L"\\mathbf{\\text{a}\\mbox{b}}", {"cmbx10", "cmbx10"}},
      // What TeX sets apart in a box or an alignment cell no alphabet reaches.
      {L"\\mathbf{\\sqrt[3]{x}}", {"cmr5", "cmsy10", "cmmi10"}},
      {L"\\mathbf{\\overbrace{a}^{b}}", {"cmbx7", "cmsy10", "cmmi10"}},
      {L"\\mathbf{\\begin{matrix}a&\\substack{b}\\end{matrix}}", {"cmmi10", "cmmi7"}},
      // Text symbols from the symbol fonts are bold in bold text; the pound
      // sign stays in the italic fonts, whose dollar position holds it, and
      // the dollar stays out of them.
      {L"\\textbf{a\\textbackslash\\textbullet}", {"cmbx10", "cmbsy10", "cmbsy10"}},
      {L"\\textbf{\\pounds}", {"cmbxti10"}},
      {L"\\text{\\pounds}", {"cmti10_unchanged"}},
      {L"\\textit{a\\$\\textbf{\\$}}", {"cmti10", "cmr10", "cmbx10"}},
      {L"x^{\\textit{\\$}}", {"cmmi10", "cmr7"}},
      // The stops of \\dots take the face.
      {L"\\textit{\\dots}\\texttt{\\dots}", {"cmti10", "cmti10", "cmti10", "cmtt10", "cmtt10", "cmtt10"}},
      {L"\\text{\\textquotedblleft}", {"cmr10"}},
      // Signs typed in text take the face; under a math alphabet they stay
      // math's, and a typewriter-only sign stays math's outside typewriter.
      {L"\\textit{a.}\\texttt{,<}\\textsf{*}\\text{<}",
       {"cmti10", "cmti10", "cmtt10", "cmtt10", "cmss10", "cmmi10_unchanged"}},
      {L"\\mathbf{a.}\\mathtt{,}", {"cmbx10", "cmmi10_unchanged", "cmmi10_unchanged"}},
  };
  for (const auto& [source, fonts] : cases) {
    auto r = render(source);
    ASSERT_TRUE(r && r->box) << wideToUtf8(source);
    Fonts got;
    collectGlyphFonts(*r->box, got);
    EXPECT_EQ(got, fonts) << wideToUtf8(source);
  }
}

TEST_F(FontStyleRenders, TextModeKeepsBlanks) {
  EXPECT_GT(width(L"\\text{a b}"), width(L"\\text{ab}"));
  EXPECT_EQ(width(L"a b"), width(L"ab"));
  EXPECT_GT(width(L"\\Textbf{x^2}"), width(L"\\Textbf{x2}"));
  // Text has no math spacing around relations, operators or punctuation.
  for (const wchar_t* pair : {L"a=b", L"a+b", L"a:b"}) {
    const std::wstring p = pair;
    EXPECT_EQ(width(L"\\text{" + p + L"}"), width(L"\\text{a}\\text{" + p.substr(1, 1) + L"}\\text{b}"))
        << wideToUtf8(p);
    EXPECT_LT(width(L"\\text{" + p + L"}"), width(p)) << wideToUtf8(p);
  }
  // An \mbox keeps its size in a script.
  EXPECT_GT(width(L"x^{\\mbox{ab}}"), width(L"x^{\\text{ab}}"));
}

TEST_F(FontStyleRenders, RomanNumeralsAndCharacters) {
  EXPECT_EQ(width(L"\\Roman{14}"), width(L"XIV"));
  EXPECT_EQ(width(L"\\roman{14}"), width(L"xiv"));
  EXPECT_EQ(width(L"\\char{65}"), width(L"A"));
  EXPECT_EQ(failure(L"\\Roman{2000000000}"),
            "Roman numerals are written for whole numbers from 1 to 100000, not '2000000000'");
  EXPECT_EQ(failure(L"\\char{65537}").rfind("Character code out of range", 0), 0u);
  // Codes without a glyph typeset as nothing rather than failing.
  for (const wchar_t* latex : {L"x\\char{0}", L"x\\char{7}", L"x\\char{0xFFFF}", L"\\text{x\\char{0xE000}}"}) {
    attempt(latex);
  }
}

TEST_F(FontStyleRenders, SizeSettingsAreCheckedAndLastOneRender) {
  const int plain = width(L"x");
  EXPECT_NEAR(width(L"\\magnification{2000}x"), 2 * plain, 2);
  EXPECT_EQ(fontManager::DefaultTeXFont::magnification(), 0);
  EXPECT_NEAR(width(L"\\magnification{-1000}x"), plain, 1);

  // The largest magnification keeps even a long formula within a few
  // thousand pixels at this text size.
  auto largest = render(L"\\magnification{10000}\\sum_{i=1}^{n} x_i = y");
  ASSERT_TRUE(largest);
  EXPECT_LT(largest->getWidth(), 4000);
  EXPECT_LT(largest->getHeight(), 4000);
  EXPECT_EQ(failure(L"\\magnification{100000}x"),
            "Magnification out of range (at most 10000, 1000 is the normal size): '100000'");

  EXPECT_EQ(failure(L"\\DeclareMathSizes{0}{10}{7}{5}x"), "Math sizes must be positive numbers: '0'");
  EXPECT_EQ(failure(L"\\DeclareMathSizes{0.001}{10}{7}{5}x"),
            "Math size 10 is more than ten times the display size");
  const float script = fontManager::generalSetting("scriptfactor");
  ASSERT_TRUE(render(L"\\DeclareMathSizes{10}{10}{5}{3}x"));
  EXPECT_FLOAT_EQ(fontManager::generalSetting("scriptfactor"), script);
  EXPECT_EQ(fontManager::DefaultTeXFont::defaultSize(), -1);
  // Within the render the new factors apply.
  EXPECT_LT(width(L"\\DeclareMathSizes{10}{10}{3}{2}x^{x}"), width(L"x^{x}"));
}

TEST_F(FontStyleRenders, ExternalFontLastsOneRender) {
  const auto serif = context->textFontRecord.font;
  ASSERT_TRUE(serif);
  ASSERT_TRUE(render(L"\\externalFont{DejaVu Sans Mono}\\Textbf{iii}"));
  EXPECT_EQ(context->textFontRecord.font, serif);
  // A monospaced i is wider than a serif one.
  EXPECT_GT(width(L"\\externalFont{DejaVu Sans Mono}\\Textbf{iiii}"), width(L"\\Textbf{iiii}"));
}

// Through the facade letters are set in the Times faces, which have no
// sans-serif or typewriter cut of their own.
TEST(FontStyleFacade, SansSerifAndTypewriterChangeTimesLetters) {
  if (!enginetest::haveGlyphFiles()) GTEST_SKIP() << "engine resource folder not assembled";
  if (!std::filesystem::exists(enginetest::tinos("Regular"))) GTEST_SKIP() << "Tinos not installed";
  auto engine = LaTeXEngine::instance();
  if (engine->isInitialized()) GTEST_SKIP() << "the engine was started by another test of this process";
  // The parser, not a stand-in another test installed.
  tex::setDefaultLatexFrontEnd(nullptr);
  ASSERT_TRUE(engine->init(enginetest::resourceFolder().string(), enginetest::tinos("Regular"),
                           enginetest::tinos("Bold"), enginetest::tinos("Italic"), enginetest::tinos("BoldItalic")));
  const auto width = [&](const wchar_t* latex, int letterStyle) {
    auto [r, error, message] = engine->render({.latex = latex, .textWidth = 600, .letterFontStyle = letterStyle});
    EXPECT_TRUE(r && !error) << message;
    return r ? r->getWidth() : -1;
  };
  for (int letterStyle : {0, 1, 2, 3}) {
    const int plain = width(L"wxyz", letterStyle);
    EXPECT_NE(width(L"\\mathsf{wxyz}", letterStyle), plain) << letterStyle;
    // Typewriter letters all take the width of an m.
    EXPECT_GT(width(L"\\mathtt{iiii}", letterStyle), width(L"iiii", letterStyle) * 3 / 2) << letterStyle;
  }
}

}  // namespace
