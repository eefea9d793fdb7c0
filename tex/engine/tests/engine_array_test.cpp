// Arrays typeset end to end: sizes show rows, aligned columns, rules, spans,
// extra row space and column specifications at work.

#include <gtest/gtest.h>

#include "tex/core/utils/Utf.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

class Arrays : public enginetest::ParsedRenders {
protected:
  struct Size {
    float width = 0, extent = 0;
  };

  // Width and height plus depth in a text of the given width (0: no width);
  // fails the test when the source does not typeset.
  Size measure(const std::wstring& latex, int inWidth = 0) {
    textWidth = inWidth;
    auto r = render(latex);
    if (!r) return {};
    return {static_cast<float>(r->getWidth()), static_cast<float>(r->getHeight() + r->getDepth())};
  }
};

TEST_F(Arrays, RowsAndAlignedColumns) {
  const Size one = measure(L"a");
  const Size matrix = measure(L"\\begin{matrix}a&b\\\\c&d\\end{matrix}");
  EXPECT_GT(matrix.extent, 1.8f * one.extent);
  EXPECT_GT(matrix.width, 2 * one.width);
  for (const wchar_t* source :
       {L"\\begin{pmatrix}1&0\\\\0&1\\end{pmatrix}", L"\\begin{bmatrix}a\\\\b\\end{bmatrix}",
        L"\\begin{vmatrix}a\\\\b\\end{vmatrix}", L"f(x)=\\begin{cases}1&x>0\\\\0&\\text{else}\\end{cases}",
        L"\\begin{split}a&=b\\\\&=c\\end{split}", L"\\begin{smallmatrix}a&b\\\\c&d\\end{smallmatrix}",
        L"\\begin{align*}a&=b\\\\c&=d\\end{align*}", L"\\begin{gather}a\\\\b\\end{gather}",
        L"\\begin{multline}a+b\\\\+c\\end{multline}", L"\\begin{alignat}{2}a&=b&c&=d\\end{alignat}"}) {
    EXPECT_GT(measure(source, 600).extent, 1.5f * one.extent) << wideToUtf8(source);
  }
  // Aligned at "=", the lines need the longest left side plus the longest right side.
  const Size aligned = measure(L"\\begin{aligned}x&=yyyy\\\\xxxx&=y\\end{aligned}");
  const Size gathered = measure(L"\\begin{gathered}x=yyyy\\\\xxxx=y\\end{gathered}");
  EXPECT_GE(aligned.width, measure(L"xxxx=yyyy").width - 1);
  EXPECT_GT(aligned.width, gathered.width);
}

// amsmath starts every right-hand cell of its alignments with {}: whatever
// comes first there is set as after an empty group (a + stays binary, an
// operator or inner atom gets its thin space); left-hand cells start bare.
TEST_F(Arrays, RightHandCellsOfAlignmentsStartWithAnEmptyGroup) {
  // Each environment and the argument after its \begin.
  const std::pair<std::wstring, std::wstring> environments[] = {{L"align", L""},        {L"flalign", L""},
                                                                {L"alignat", L"{1}"},   {L"aligned", L""},
                                                                {L"alignedat", L"{1}"}, {L"split", L""}};
  // No text width: align and its kin keep their natural width.
  textWidth = 0;
  auto boxWidth = [this](const std::wstring& source) {
    auto r = render(source);
    return r && r->box ? r->box->width : -1.0f;
  };
  for (const auto& [name, argument] : environments) {
    const std::wstring begin = L"\\begin{" + name + L"}" + argument;
    const std::wstring end = L"\\end{" + name + L"}";
    for (const wchar_t* start : {L"+e", L"\\quad+e", L"-", L"=e", L"\\sum e", L"\\left(e\\right)"}) {
      const std::wstring bare = begin + L"a&" + start + L"\\\\b&=c" + end;
      const std::wstring grouped = begin + L"a&{}" + start + L"\\\\b&=c" + end;
      EXPECT_NEAR(boxWidth(bare), boxWidth(grouped), 1e-4f) << wideToUtf8(bare);
    }
    const std::wstring left = begin + L"+a&=b" + end;
    EXPECT_LT(boxWidth(left), boxWidth(begin + L"{}+a&=b" + end) - 1e-3f) << wideToUtf8(left);
  }
}

TEST_F(Arrays, RulesSpansAndRowSpace) {
  const Size plain = measure(L"\\begin{array}{cc}a&b\\\\c&d\\end{array}");
  EXPECT_GT(measure(L"\\begin{array}{cc}\\hline a&b\\\\ \\hline c&d\\\\ \\hline\\end{array}").extent, plain.extent);
  // As LaTeX's: single rules take no width, doubled ones stand apart.
  EXPECT_FLOAT_EQ(measure(L"\\begin{array}{|c|c|}a&b\\\\c&d\\end{array}").width, plain.width);
  EXPECT_GT(measure(L"\\begin{array}{||c|c|}a&b\\\\c&d\\end{array}").width, plain.width);

  // A spanning cell shares the width of the columns it covers.
  const Size spanned = measure(L"\\begin{array}{cc}\\multicolumn{2}{c}{wwwwww}\\\\a&b\\end{array}");
  const Size unspanned = measure(L"\\begin{array}{cc}wwwwww&\\\\a&b\\end{array}");
  EXPECT_LT(spanned.width, unspanned.width);
  EXPECT_GT(measure(L"\\begin{matrix}a&b&c\\\\\\hdotsfor{3}\\end{matrix}").extent,
            measure(L"\\begin{matrix}a&b&c\\end{matrix}").extent);

  // Extra space after a row end opens the gap; it is never typeset as text.
  const Size spaced = measure(L"\\begin{matrix}a\\\\[20pt]b\\end{matrix}");
  const Size tight = measure(L"\\begin{matrix}a\\\\b\\end{matrix}");
  EXPECT_GT(spaced.extent, tight.extent + 10);
  EXPECT_FLOAT_EQ(spaced.width, tight.width);
  EXPECT_GT(measure(L"a\\\\[20pt]b").extent, measure(L"a\\\\b").extent + 10);
  EXPECT_FLOAT_EQ(measure(L"a\\\\[2pt]b").width, measure(L"a\\\\b").width);
  // So it does between the lines of gather and multline set across a text width.
  for (const wchar_t* environment : {L"gather", L"multline"}) {
    const std::wstring begin = std::wstring(L"\\begin{") + environment + L"}";
    const std::wstring end = std::wstring(L"\\end{") + environment + L"}";
    EXPECT_GT(measure(begin + L"a\\\\[20pt]b" + end, 600).extent, measure(begin + L"a\\\\b" + end, 600).extent + 10)
        << wideToUtf8(environment);
  }
}

TEST_F(Arrays, ColoursAndColumnSpecifications) {
  const Size plain = measure(L"\\begin{array}{cc}a&b\\\\c&d\\end{array}");
  for (const wchar_t* source :
       {L"\\begin{array}{cc}\\rowcolor{yellow}a&b\\\\c&\\cellcolor{red}d\\end{array}",
        L"\\begin{array}{>{\\columncolor{cyan}}cc}a&b\\\\c&d\\end{array}",
        L"\\arrayrulecolor{blue}\\begin{array}{cc}a&b\\\\c&d\\end{array}",
        L"\\newcolumntype{C}{>{\\columncolor{red}}c}\\begin{array}{CC}a&b\\\\c&d\\end{array}",
        L"\\begin{array}{*{2}{c}}a&b\\\\c&d\\end{array}"}) {
    const Size s = measure(source);
    EXPECT_FLOAT_EQ(s.width, plain.width) << wideToUtf8(source);
    EXPECT_FLOAT_EQ(s.extent, plain.extent) << wideToUtf8(source);
  }
  EXPECT_GT(measure(L"\\begin{array}{c@{:}c}a&b\\\\c&d\\end{array}").width,
            measure(L"\\begin{array}{c@{}c}a&b\\\\c&d\\end{array}").width);
  measure(L"\\begin{array}{>{\\bf}c l}a&b\\end{array}");
  // A column type lasts for its own render only.
  const Size wide = measure(L"\\newcolumntype{C}{c@{wwww}c}\\begin{array}{C}a&b\\end{array}");
  EXPECT_GT(wide.width, measure(L"\\begin{array}{C}a&b\\end{array}").width);
}

}  // namespace
