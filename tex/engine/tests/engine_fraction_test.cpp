// Fractions typeset end to end: sizes that show the parts are stacked,
// fenced and styled as their commands ask, and errors that reach the caller.

#include <gtest/gtest.h>

#include "tex/core/utils/Utf.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

class Fractions : public enginetest::ParsedRenders {
protected:
  struct Size {
    int width = 0, height = 0, depth = 0;
  };
  Size size(const std::wstring& latex) {
    auto r = render(latex);
    return r ? Size{r->getWidth(), r->getHeight(), r->getDepth()} : Size{};
  }
};

TEST_F(Fractions, PartsAreStacked) {
  const Size a = size(L"a");
  const Size frac = size(L"\\frac{a}{b}");
  EXPECT_GT(frac.height, 2 * a.height);
  EXPECT_GT(frac.depth, a.depth);
  // Widened by a little side space only.
  EXPECT_GE(frac.width, a.width);
  EXPECT_LT(frac.width, 2 * a.width);

  // Infix forms split the group and build the same fraction.
  const Size over = size(L"{a \\over b}");
  EXPECT_EQ(over.width, frac.width);
  EXPECT_EQ(over.height, frac.height);
  EXPECT_EQ(size(L"a \\over b").width, frac.width);
  EXPECT_GT(size(L"x+{a \\over b}+y").width, frac.width + 2 * a.width);
  // In an array the cell ends the denominator.
  EXPECT_GT(size(L"\\begin{matrix} a \\over b & c \\end{matrix}").width, size(L"\\frac{a}{b}c").width);
}

TEST_F(Fractions, FencedFormsHaveDelimiters) {
  const Size bare = size(L"{n \\atop k}");
  const Size binom = size(L"\\binom{n}{k}");
  EXPECT_GT(binom.width, bare.width + size(L"()").width / 2);
  EXPECT_GE(binom.height, bare.height);
  EXPECT_EQ(size(L"{n \\choose k}").width, binom.width);
  for (const wchar_t* latex : {L"{n \\brace k}", L"{n \\brack k}", L"{n \\bangle k}", L"a \\overwithdelims() b",
                               L"\\genfrac(){}{}{n}{k}"}) {
    EXPECT_GT(size(latex).width, bare.width) << wideToUtf8(latex);
  }
}

TEST_F(Fractions, StylesAndSizes) {
  // \cfrac stays in display style where \frac shrinks.
  EXPECT_GT(size(L"x^{\\cfrac{1}{2}}").height, size(L"x^{\\frac{1}{2}}").height);
  EXPECT_GT(size(L"\\genfrac{}{}{}{0}{a}{b}").height, size(L"\\genfrac{}{}{}{3}{a}{b}").height);
  // A slanted fraction is about one line high.
  EXPECT_LT(size(L"\\sfrac{1}{2}").height, size(L"\\frac{1}{2}").height);
  EXPECT_GT(size(L"\\sfrac{1}{2}").width, size(L"1").width);
  // A thicker rule pushes the parts apart.
  EXPECT_GT(size(L"{a \\above 4pt b}").height, size(L"{a \\above 0pt b}").height);
}

TEST_F(Fractions, LongDivision) {
  const Size digit = size(L"1");
  const Size division = size(L"\\longdiv{1234}{7}");
  // Quotient, dividend and two lines per quotient digit.
  EXPECT_GT(division.height, 6 * digit.height);
  EXPECT_GT(division.width, 5 * digit.width);
  EXPECT_EQ(failure(L"x+\\longdiv{5}{0}"), "Divisor must not be 0.");
}

}  // namespace
