// Delimiters, atom types, spaces and composed relations typeset at the
// sizes they should: fences grow with their content, \big to \Bigg grow in
// steps, named spaces keep their order, limits stack.

#include <gtest/gtest.h>

#include "tex/core/utils/Utf.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

class DelimitersAndSpaces : public enginetest::ParsedRenders {};

TEST_F(DelimitersAndSpaces, FencesGrowWithTheirContent) {
  const std::wstring tall = L"x^{2^{2^{2}}}_{y_{y_{y}}}";
  // Plain parentheses keep their size; a fence covers the tall content.
  EXPECT_GT(height(L"\\left(" + tall + L"\\right)"), height(L"(" + tall + L")"));
  EXPECT_GT(height(L"\\left(" + tall + L"\\right)"), height(L"\\left( x \\right)"));
  // A middle bar grows with the fence.
  EXPECT_GT(height(L"\\left(" + tall + L"\\middle|" + tall + L"\\right)"), height(L"(" + tall + L"|" + tall + L")"));
  // "." leaves a side open: narrower than with the parenthesis.
  EXPECT_LT(width(L"\\left." + tall + L"\\right)"), width(L"\\left(" + tall + L"\\right)"));
}

TEST_F(DelimitersAndSpaces, BigSizesGrowInSteps) {
  int previous = height(L"(");
  for (const wchar_t* size : {L"\\big(", L"\\Big(", L"\\bigg(", L"\\Bigg("}) {
    const int h = height(size);
    EXPECT_GT(h, previous) << wideToUtf8(size);
    previous = h;
  }
  EXPECT_EQ(height(L"\\bigl("), height(L"\\big("));
  EXPECT_GT(height(L"\\lmoustache"), 0);
  // The empty delimiter draws nothing at any size.
  EXPECT_LT(width(L"\\Bigg."), width(L"\\Bigg("));
}

TEST_F(DelimitersAndSpaces, MathGroupsCapTheStyle) {
  // \( ... \) sets a display formula's sum in text style; \[ ... \] cannot
  // enlarge a subscript.
  EXPECT_LT(height(L"\\displaystyle \\( \\sum \\)"), height(L"\\displaystyle \\sum"));
  EXPECT_EQ(height(L"\\displaystyle \\( \\sum \\)"), height(L"\\textstyle \\sum"));
  EXPECT_EQ(height(L"x_{\\[ \\sum \\]}"), height(L"x_{\\sum}"));
}

TEST_F(DelimitersAndSpaces, SpacesKeepTheirOrder) {
  const int none = width(L"ab");
  const int thin = width(L"a\\,b");
  const int medium = width(L"a\\:b");
  const int thick = width(L"a\\;b");
  const int quad = width(L"a\\quad b");
  EXPECT_LT(none, thin);
  EXPECT_LT(thin, medium);
  EXPECT_LT(medium, thick);
  EXPECT_LT(thick, quad);
  EXPECT_EQ(width(L"a\\thinspace b"), thin);
  EXPECT_LT(width(L"a\\!b"), none);
  EXPECT_EQ(width(L"a\\negthinspace b"), width(L"a\\!b"));
  EXPECT_LT(width(L"a\\negthickspace b"), width(L"a\\negmedspace b"));
  // A quad is one em: 20 pixels at this size, give or take rounding.
  EXPECT_NEAR(quad - none, 20, 2);
  EXPECT_NEAR(width(L"a\\hspace{2em}b") - none, 40, 2);
  EXPECT_NEAR(width(L"a\\kern 1em b") - none, 20, 2);
  EXPECT_GT(width(L"a\\nbsp b"), none);
  // \vspace adds height, not width.
  EXPECT_EQ(width(L"a\\vspace{1cm}b"), none);
  EXPECT_GT(height(L"a\\vspace{1cm}b"), height(L"ab"));
}

TEST_F(DelimitersAndSpaces, LengthsTooLargeFailCleanly) {
  for (const wchar_t* latex : {L"\\hspace{1000000000000000000000000000000pt}", L"x\\kern 99999pt",
                               L"\\vspace{5000cm}"}) {
    EXPECT_NE(failure(latex).find("is too large!"), std::string::npos) << message;
  }
}

TEST_F(DelimitersAndSpaces, AtomTypesChooseTheSpacing) {
  // A relation next to a relation gets no space between them.
  EXPECT_LT(width(L"\\mathrel{x}="), width(L"\\mathord{x}="));
  EXPECT_GT(width(L"a\\mathbin{+}b"), width(L"a\\mathord{+}b"));
  // An operator's scripts: stacked in display style as for \sum, beside in
  // text style or with \nolimits, stacked everywhere with \limits.
  for (const wchar_t* op : {L"\\mathop{x}", L"\\lim", L"\\max"}) {
    const std::wstring o = op;
    auto display = render(L"\\displaystyle" + o + L"^a_b");
    auto text = render(L"\\textstyle" + o + L"^a_b");
    auto nolimits = render(L"\\displaystyle" + o + L"\\nolimits^a_b");
    auto limits = render(L"\\textstyle" + o + L"\\limits^a_b");
    ASSERT_TRUE(display && text && nolimits && limits);
    EXPECT_GT(display->getHeight(), text->getHeight()) << wideToUtf8(o);
    EXPECT_LT(display->getWidth(), nolimits->getWidth()) << wideToUtf8(o);
    EXPECT_GT(limits->getHeight(), text->getHeight()) << wideToUtf8(o);
  }
  // Operator names declared without limits keep their scripts beside.
  auto sin = render(L"\\displaystyle\\sin_a");
  auto sinLimits = render(L"\\displaystyle\\sin\\limits_a");
  ASSERT_TRUE(sin && sinLimits);
  EXPECT_GT(sin->getWidth(), sinLimits->getWidth());
  auto sum = render(L"\\displaystyle\\sum_a^b");
  auto sumBeside = render(L"\\displaystyle\\sum\\nolimits_a^b");
  ASSERT_TRUE(sum && sumBeside);
  EXPECT_GT(sumBeside->getWidth(), sum->getWidth());
  // A defined relation with spaces at its ends spaces as if written out.
  EXPECT_EQ(width(L"p\\implies q"), width(L"p\\;\\Longrightarrow\\;q"));
  EXPECT_EQ(width(L"p\\iff q"), width(L"p\\;\\Longleftrightarrow\\;q"));
  // \joinrel pulls relations together.
  EXPECT_LT(width(L"=\\joinrel="), width(L"=="));
}

TEST_F(DelimitersAndSpaces, ComposedRelationsRender) {
  const int colon = width(L"\\ratio");
  EXPECT_GT(colon, 0);
  EXPECT_GT(width(L"\\coloncolon"), colon);
  EXPECT_GT(width(L"\\colonequals"), width(L"="));
  EXPECT_GT(width(L"\\coloncolonequals"), width(L"\\colonequals"));
  for (const wchar_t* latex : {L"\\approxcolon", L"\\simcoloncolon", L"\\colonminus", L"\\cong", L"\\doteq",
                               L"\\dotminus", L"\\questeq", L"\\smallfrowneq", L"\\geoprop"}) {
    EXPECT_GT(width(latex), 0) << wideToUtf8(latex);
  }
  // Spaced like relations: as wide around a and b as "=" is.
  EXPECT_NEAR(width(L"a\\colonequals b") - width(L"\\colonequals"), width(L"a=b") - width(L"="), 2);
  // No space between two relations; a thick one (5 mu) before an ordinary atom.
  EXPECT_NEAR(width(L"\\colonequals\\mathord{=}") - width(L"\\colonequals="), 20.0 * 5 / 18, 1.5);
  // \dotminus spaces like a binary operator.
  EXPECT_NEAR(width(L"a\\dotminus b") - width(L"\\dotminus"), width(L"a-b") - width(L"-"), 2);
  // \doteq is taller than "=" by its dot.
  EXPECT_GT(height(L"\\doteq"), height(L"="));
  // Hook arrows are relations with the hook before the arrow: wider than the
  // plain arrow, never pulled back over the hook.
  for (const wchar_t* hook : {L"a\\hookrightarrow b", L"a\\hookleftarrow b"}) {
    EXPECT_GT(width(hook), width(L"a\\rightarrow b")) << wideToUtf8(hook);
  }
}

}  // namespace
