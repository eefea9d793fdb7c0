// Stacking and side scripts typeset end to end: what is stacked adds height
// or depth, what stands beside adds width.

#include <gtest/gtest.h>

#include "tex/core/utils/Utf.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

// Typesets short formulas through the real parser and compares the pixel sizes of whole renders,
// so the checks hold without exact font metrics. A failed render() may hand back null after
// recording the failure, so each result is asserted before its sizes are read.
class Stacking : public enginetest::ParsedRenders {};

TEST_F(Stacking, OverAndUnder) {
  auto eq = render(L"=");
  auto x = render(L"x");
  ASSERT_TRUE(eq && x);
  auto stacked = render(L"\\stackrel{def}{=}");
  ASSERT_TRUE(stacked);
  // 5 px is a quarter of the fixture's 20 px text size, too much for rounding alone to pass.
  EXPECT_GT(stacked->getHeight(), eq->getHeight() + 5);
  EXPECT_GT(stacked->getWidth(), eq->getWidth());
  for (const wchar_t* latex : {L"\\underset{n}{x}", L"\\undertilde{x}", L"\\underaccent{\\cdot}{x}"}) {
    auto r = render(latex);
    ASSERT_TRUE(r);
    EXPECT_GT(r->getDepth(), x->getDepth()) << wideToUtf8(latex);
  }
  auto over = render(L"\\overset{n}{x}");
  ASSERT_TRUE(over);
  EXPECT_GT(over->getHeight(), x->getHeight() + 5);
  // Relations get thick spaces around them, binary operators medium ones.
  auto rel = render(L"a\\overset{}{+}b");
  auto bin = render(L"a\\stackbin{}{+}b");
  ASSERT_TRUE(rel && bin);
  // Both sources put an empty script over the same plus between the same letters, leaving the
  // spacing to make the difference.
  EXPECT_GT(rel->getWidth(), bin->getWidth());
}

TEST_F(Stacking, SideScripts) {
  auto sum = render(L"\\sum");
  auto sides = render(L"\\sideset{_a^b}{_c^d}\\sum");
  ASSERT_TRUE(sum && sides);
  EXPECT_GT(sides->getWidth(), sum->getWidth() + 10);
  auto c = render(L"C");
  auto pre = render(L"\\prescript{14}{6}{C}");
  ASSERT_TRUE(c && pre);
  EXPECT_GT(pre->getWidth(), c->getWidth() + 10);
  auto x = render(L"x");
  auto squared = render(L"x\u00b2");
  auto scripted = render(L"x^2");
  ASSERT_TRUE(x && squared && scripted);
  EXPECT_GT(squared->getWidth(), x->getWidth());
  // The typed character U+00B2 must rise exactly as high as a 2 written with ^.
  EXPECT_EQ(squared->getHeight(), scripted->getHeight());
}

}  // namespace
