// Layout rules that follow TeX: raised boxes at the top level, the spacing
// ring character (a ring over a space: it stands alone), and failures that always say why.

#include "tex/core/view/View.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

class TeXRules : public enginetest::ParsedRenders {};

TEST_F(TeXRules, TopLevelRaiseboxShowsItsRaise) {
  auto plain = render(L"x");
  auto raised = render(L"\\raisebox{4pt}{$x$}");
  auto lowered = render(L"\\raisebox{-4pt}{$x$}");
  ASSERT_TRUE(plain && raised && lowered);
  EXPECT_GT(raised->box->height, plain->box->height);
  EXPECT_GE(raised->box->depth, 0.0f);
  EXPECT_GT(lowered->box->depth, plain->box->depth);
  EXPECT_NEAR(raised->box->height - plain->box->height, lowered->box->depth - plain->box->depth, 1e-5f);
}

TEST_F(TeXRules, SpacingRingIsAStandingRing) {
  auto ring = render(L"\u02DA");
  ASSERT_TRUE(ring);
  EXPECT_GT(ring->box->width, 0.0f);
  EXPECT_TRUE(render(L"a\u02DAb"));
}

TEST_F(TeXRules, FailuresAlwaysCarryAMessage) {
  for (const wchar_t* source : {L"\\fail", L"\\ne", L"\\frac{", L"\\begin{matrix}", L"\\left(", L"x^"}) {
    auto r = attempt(source);
    if (error) EXPECT_FALSE(message.empty()) << wideToUtf8(source);
    else EXPECT_TRUE(r) << wideToUtf8(source);
  }
}

}  // namespace
