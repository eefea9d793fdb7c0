// Accents, composed letters, dots and integrals typeset end to end: the sizes
// they take next to their plain bases.

#include <gtest/gtest.h>

#include "tex/core/utils/Utf.h"
#include "tex/element/CharElements.h"
#include "tex/element/StyleElements.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/TeXRenderBuilder.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

// Compares the sizes of accented, composed and multiple-sign formulas with those of plainer ones.
// LaTeX sources go through the inherited render, while renderElement takes an element tree built
// in code and hands it straight to a render builder with the fixture's text size and width. Either
// may come back null, so the tests assert their renders before reading a size. getHeight is the
// whole extent, height plus depth, and getDepth is the part below the baseline.
class AccentsAndLetters : public enginetest::ParsedRenders {
protected:
  // The fixed margins in the tests, such as 4 above a base or 3 below it, are measured against
  // this text size, so changing it shifts what they demand.
  AccentsAndLetters() { textSize = 40; }

  // An element built in code, typeset as a render does it.
  std::shared_ptr<tex::TeXRender> renderElement(std::shared_ptr<element::Element> root) {
    core::Formula formula;
    formula.root = std::move(root);
    tex::TeXRenderBuilder b;
    b.setStyle(0);
    b.setSize(textSize);
    // Has to come before setIsMaxWidth and setLineSpace, because both report an error while no
    // width unit is set.
    b.setWidth(2, textWidth, 0);
    // Leaves the insets out, so the sizes reported are those of the content alone.
    b.setTrueValues(true);
    b.setIsMaxWidth(true, error);
    b.setLineSpace(2, 0, error);
    auto r = b.buildWithFormula(*context, formula, error, message);
    // ASSERT_TRUE needs a function that returns void, so a failed build is only recorded here and
    // the null goes back to the caller, which has to check it.
    EXPECT_TRUE(r) << message;
    return r;
  }
};

TEST_F(AccentsAndLetters, AccentsRaiseTheBaseNotWidenIt) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"\\hat{x}", L"x"}, {L"\\\"o", L"o"}, {L"\\vec{v}", L"v"}, {L"\\H{o}", L"o"}, {L"\\bar{a}", L"a"},
      // Any material stands small above the base; the Cyrillic accents load their alphabet.
      {L"\\accentset{x}{y}", L"y"}, {L"\\accentset{a+b}{W}", L"W"}, {L"\\grkaccent{\\acute}{\\alpha}", L"\\alpha"},
      {L"\\U{x}", L"x"}, {L"\\cyrddot{x}", L"x"}};
  for (const auto& [accented, plain] : cases) {
    SCOPED_TRACE(wideToUtf8(accented));
    auto a = render(accented);
    auto p = render(plain);
    // A null render ends the whole test, so the pairs after it are not tried; the trace names the
    // pair that failed.
    ASSERT_TRUE(a && p);
    // Height minus depth is the part above the baseline. The accent must add more than 4 to it, a
    // tenth of the text size of 40.
    EXPECT_GT(a->getHeight() - a->getDepth(), p->getHeight() - p->getDepth() + 4);
    EXPECT_NEAR(a->getWidth(), p->getWidth(), 2);
    EXPECT_EQ(a->getDepth(), p->getDepth());
  }
}

TEST_F(AccentsAndLetters, AccentsNamedByACommandOrFromTheCyrillicAlphabet) {
  // A failed ASSERT_TRUE returns from the lambda only, so the calls of same that follow still run.
  auto same = [&](const wchar_t* a, const wchar_t* b, int tolerance) {
    SCOPED_TRACE(wideToUtf8(a));
    auto ra = render(a);
    auto rb = render(b);
    ASSERT_TRUE(ra && rb);
    EXPECT_NEAR(ra->getWidth(), rb->getWidth(), tolerance);
    EXPECT_NEAR(ra->getHeight(), rb->getHeight(), tolerance);
    EXPECT_NEAR(ra->getDepth(), rb->getDepth(), tolerance);
  };
  // A bare accent command names the accent.
  same(L"\\accent{\\hat}{x}", L"\\hat{x}", 0);
  same(L"\\accentset{\\'}{e}", L"\\'{e}", 0);
  // The Cyrillic accents load their alphabet; over И and е they stand where
  // the font's own Й and ё have them.
  same(L"\\U{\u0418}", L"\u0419", 1);
  same(L"\\cyrddot{\u0435}", L"\u0451", 1);
}

TEST_F(AccentsAndLetters, WideAccentsGrowWithTheirBase) {
  auto narrow = render(L"\\widehat{x}");
  auto wide = render(L"\\widehat{xxxxx}");
  auto small = render(L"\\hat{xxxxx}");
  ASSERT_TRUE(narrow && wide && small);
  EXPECT_GT(wide->getHeight(), narrow->getHeight());
  // Both accents stand over the same five letters, so the extra height comes from the accent and
  // not from the base.
  EXPECT_GT(wide->getHeight(), small->getHeight());
  auto tilde = render(L"\\widetilde{xxxxx}");
  auto plain = render(L"\\tilde{xxxxx}");
  ASSERT_TRUE(tilde && plain);
  EXPECT_GT(tilde->getHeight(), plain->getHeight());
}

TEST_F(AccentsAndLetters, CedillaAndOgonekHangBelow) {
  for (const auto& [marked, plain] : {std::pair{L"\\c{c}", L"c"}, std::pair{L"\\k{a}", L"a"}}) {
    SCOPED_TRACE(wideToUtf8(marked));
    auto m = render(marked);
    auto p = render(plain);
    ASSERT_TRUE(m && p);
    EXPECT_GT(m->getDepth(), p->getDepth() + 3);
    EXPECT_NEAR(m->getWidth(), p->getWidth(), 2);
  }
  // Turned about its centre: same size as the letter.
  auto turned = render(L"\\T{A}");
  auto upright = render(L"A");
  ASSERT_TRUE(turned && upright);
  EXPECT_NEAR(turned->getWidth(), upright->getWidth(), 1);
  EXPECT_NEAR(turned->getHeight(), upright->getHeight(), 1);
}

TEST_F(AccentsAndLetters, MultipleIntegralsWidenButOverlap) {
  auto one = render(L"\\int");
  auto two = render(L"\\iint");
  auto three = render(L"\\iiint");
  auto four = render(L"\\iiiint");
  auto dots = render(L"\\idotsint");
  ASSERT_TRUE(one && two && three && four && dots);
  EXPECT_GT(two->getWidth(), one->getWidth());
  // Two signs set side by side without overlap would take about twice the width of one.
  EXPECT_LT(two->getWidth(), 2 * one->getWidth());
  EXPECT_GT(three->getWidth(), two->getWidth());
  EXPECT_GT(four->getWidth(), three->getWidth());
  EXPECT_GT(dots->getWidth(), two->getWidth());
  EXPECT_EQ(three->getHeight(), one->getHeight());
  // Renders are set in display style; the scripts still stand beside the last sign.
  auto scripted = render(L"\\iint_a^b");
  auto bare = two;
  ASSERT_TRUE(scripted && bare);
  EXPECT_GT(scripted->getWidth(), bare->getWidth());
  // For a bare sign 100 high, the scripts may bring the total to just under 130.
  EXPECT_LT(scripted->getHeight(), bare->getHeight() * 1.3);
}

TEST_F(AccentsAndLetters, IntegralLimitsStandBesideUnlessAskedFor) {
  for (const auto& [beside, stacked] : {std::pair{L"\\int_0^1", L"\\int\\limits_0^1"},
                                        std::pair{L"\\iint_a^b", L"\\iint\\limits_a^b"},
                                        std::pair{L"\\idotsint_X", L"\\idotsint\\limits_X"}}) {
    SCOPED_TRACE(wideToUtf8(beside));
    auto b = render(beside);
    auto s = render(stacked);
    ASSERT_TRUE(b && s);
    EXPECT_GT(s->getHeight(), b->getHeight() + 5);
    EXPECT_LT(s->getWidth(), b->getWidth());
  }
}

TEST_F(AccentsAndLetters, DotPatterns) {
  auto dot = render(L"\\ldotp");
  auto vdots = render(L"\\vdots");
  auto ddots = render(L"\\ddots");
  auto iddots = render(L"\\iddots");
  ASSERT_TRUE(dot && vdots && ddots && iddots);
  // Three dots that touch would give exactly three dot heights, so the strict comparison also asks
  // for gaps between them.
  EXPECT_GT(vdots->getHeight(), 3 * dot->getHeight());
  EXPECT_NEAR(vdots->getWidth(), dot->getWidth(), 1);
  EXPECT_GT(ddots->getHeight(), 3 * dot->getHeight());
  EXPECT_GT(ddots->getWidth(), 2 * dot->getWidth());
  EXPECT_EQ(iddots->getWidth(), ddots->getWidth());
  EXPECT_EQ(iddots->getHeight(), ddots->getHeight());
}

TEST_F(AccentsAndLetters, StrokedLettersKeepTheWidthOfTheirLetter) {
  for (const auto& [command, letter] :
       {std::pair{L"\\Dstrok", 'D'}, std::pair{L"\\dstrok", 'd'}, std::pair{L"\\Hstrok", 'H'}}) {
    SCOPED_TRACE(wideToUtf8(command));
    auto stroked = render(command);
    // The plain letter is built as an element and passes no parser; its width must equal that of
    // the stroked letter to the pixel.
    auto plain = renderElement(std::make_shared<element::RomanElement>(
        std::make_shared<element::CharElement>(static_cast<uint16_t>(letter), std::string(), true)));
    ASSERT_TRUE(stroked && plain);
    EXPECT_EQ(stroked->getWidth(), plain->getWidth());
  }
  for (const wchar_t* letters : {L"\\IJ", L"\\ij", L"\\TStroke", L"\\tStroke", L"\\Lcaron", L"\\lcaron",
                                 L"\\tcaron", L"\\hstrok"}) {
    auto r = render(letters);
    ASSERT_TRUE(r);
    // These have no plain counterpart here, so the check is only that the result is wider than a
    // quarter of the text size.
    EXPECT_GT(r->getWidth(), 10) << wideToUtf8(letters);
  }
}

}  // namespace
