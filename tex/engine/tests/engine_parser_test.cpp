// The render path with the LaTeX parser: real sources typeset, errors come
// back as flag and message, and what a source defines or sets is undone after
// its render.

#include <gtest/gtest.h>

#include "tex/core/fontManager/DefaultTeXFont.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/FrameElements.h"
#include "tex/element/MatrixElement.h"
#include "tex/element/RowElement.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"
#include "tex/fonts/StartupTables.h"

namespace {

class Parsed : public enginetest::ParsedRenders {};

}  // namespace

TEST_F(Parsed, SourcesTypeset) {
  for (const wchar_t* latex : {L"x+y=z", L"\\alpha+\\beta", L"\\text{area}", L"$$a+b$$"}) {
    auto r = render(latex);
    ASSERT_TRUE(r) << message;
    EXPECT_GT(r->getWidth(), 10);
    EXPECT_GT(r->getHeight(), 5);
  }
  auto one = render(L"x");
  auto three = render(L"x+x");
  ASSERT_TRUE(one && three);
  EXPECT_GT(three->getWidth(), 2 * one->getWidth());
}

TEST_F(Parsed, DefinitionsLastOneRender) {
  ASSERT_TRUE(render(L"\\newcommand{\\R}{x}\\R")) << message;
  // Defining it again would fail if the first definition had survived.
  ASSERT_TRUE(render(L"\\newcommand{\\R}{yy}\\R")) << message;
  auto defined = render(L"\\newcommand{\\R}{yyy}\\R");
  auto undefined = render(L"\\R");
  ASSERT_TRUE(defined && undefined) << message;
  EXPECT_LT(undefined->getWidth(), defined->getWidth());
  // A redefinition of an environment the engine itself defines is undone too.
  auto pmatrix = render(L"\\begin{pmatrix}x\\end{pmatrix}");
  auto bare = render(L"\\renewenvironment{pmatrix}{}{}\\begin{pmatrix}x\\end{pmatrix}");
  auto again = render(L"\\begin{pmatrix}x\\end{pmatrix}");
  ASSERT_TRUE(pmatrix && bare && again) << message;
  EXPECT_LT(bare->getWidth(), pmatrix->getWidth());
  EXPECT_EQ(again->getWidth(), pmatrix->getWidth());

  ASSERT_TRUE(render(L"\\definecolor{myc}{rgb}{0.1,0.2,0.3}\\color{myc}{x}")) << message;
  EXPECT_EQ(context->colorTable.colors.count("myc"), 0u);

  ASSERT_TRUE(render(L"\\newcolumntype{C}{c}x")) << message;
  EXPECT_EQ(tex::columnTypes().count(L"C"), 0u);
  ASSERT_TRUE(render(L"\\arrayrulecolor{red}\\cornersize{0.2}x")) << message;
  EXPECT_EQ(element::arrayRuleColor(), 0u);
  EXPECT_FLOAT_EQ(element::ovalCorners().factor, 0.5f);
  ASSERT_TRUE(render(L"\\breakEverywhere{true}x")) << message;
  EXPECT_FALSE(element::breakEverywhere());
}

TEST_F(Parsed, SizeSettingsLastOneRender) {
  ASSERT_TRUE(render(L"\\magnification{2000}x")) << message;
  EXPECT_EQ(fontManager::DefaultTeXFont::magnification(), 0);
  ASSERT_TRUE(render(L"\\DeclareMathSizes{10}{10}{9}{8}x")) << message;
  EXPECT_FLOAT_EQ(fontManager::generalSetting("scriptfactor"), 0.7f);
  EXPECT_EQ(fontManager::DefaultTeXFont::defaultSize(), -1);
  auto plain = render(L"x");
  ASSERT_TRUE(plain);
  EXPECT_FLOAT_EQ(plain->textSize, 20);
}

TEST_F(Parsed, ErrorsAreReported) {
  for (const wchar_t* latex : {L"\\begin{array}{c}x", L"\\newcommand", L"x^^^"}) {
    auto r = attempt(latex);
    if (!r) {
      EXPECT_TRUE(error) << "no flag for a failed render";
    }
  }
  // Defining a command twice in one source fails with the macro manager's message.
  EXPECT_FALSE(failure(L"\\newcommand{\\Q}{a}\\newcommand{\\Q}{b}").empty());
}

// Inputs far deeper than any formula: each is refused with the parser's
// message instead of overflowing the stack in layout or when the tree is
// released, and without reading the text once per level.
TEST_F(Parsed, DeepInputsAreRefused) {
  const auto times = [](const std::wstring& piece, int n) {
    std::wstring s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
  };
  const std::wstring cases[] = {
      L"x" + times(L"^2", 17000),
      L"x" + times(L"_2", 17000),
      L"x" + times(L"^{2}", 17000),
      L"\\sum" + times(L"_i^n", 17000),
      L"x^2" + times(L"\\limits^2", 17000),
      // Chains inside groups inside chains add up.
      times(L"{", 150) + L"x" + times(L"^2", 150) + times(L"}^2", 150),
      times(L"\\begin{matrix}", 12000),
      times(L"\\begin{pmatrix}", 12000),
      times(L"\\begin{matrix}", 5000) + times(L"\\end{matrix}", 5000),
  };
  for (const auto& latex : cases) {
    EXPECT_EQ(failure(latex), "The formula is nested too deeply") << wideToUtf8(latex.substr(0, 40));
  }
  // What formulas do stays as it was.
  for (const wchar_t* latex : {L"x^2^3", L"x_a^b_c", L"{x^2}^3", L"\\begin{matrix}a&b\\end{matrix}"}) {
    EXPECT_TRUE(attempt(latex)) << wideToUtf8(latex) << ": " << message;
  }
}

TEST_F(Parsed, AStarAfterACommandIsItsStarredFormOnlyWhereOneIsDefined) {
  // The same operator declared starred and written starred.
  EXPECT_EQ(height(L"\\DeclareMathOperator*{\\am}{argmax}\\am_x"), height(L"\\operatorname*{argmax}_x"));
  // A star after a symbol, a user command or an unstarred operator is drawn.
  const std::pair<const wchar_t*, const wchar_t*> kept[] = {
      {L"\\alpha*", L"\\alpha{*}"},
      {L"\\newcommand{\\foo}{x}\\foo*", L"x{*}"},
      {L"\\operatorname{ab}*", L"\\operatorname{ab}{*}"},
  };
  for (const auto& [source, same] : kept)
    EXPECT_EQ(width(source), width(same)) << wideToUtf8(source);
}
