// Frames, transforms and colours typeset end to end: the sizes they give and
// the colours they draw, and absurd sizes refused without building a surface.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tex/core/utils/Utf.h"
#include "tex/element/FrameElements.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

// Renders frames, transforms and coloured sources and checks them in three ways. Sizes are
// compared with those of the plain content, colours are looked up with has among the pixels that
// ink returns, and refused sources are matched against the message that failure returns. What a
// source defines or sets must not outlive its render, which is checked on the context's colour
// table and on the shared oval corner setting.
class BoxesAndColours : public enginetest::ParsedRenders {
protected:
  BoxesAndColours() { textSize = 40; }

  // Matches the exact value, so blended edge pixels do not count and one pixel of the pure colour
  // is enough.
  static bool has(const std::vector<uint32_t>& pixels, uint32_t rgb) {
    for (uint32_t p : pixels) {
      if (p == rgb) return true;
    }
    return false;
  }
};

TEST_F(BoxesAndColours, FramesAreLargerThanTheirContent) {
  auto x = render(L"x");
  ASSERT_TRUE(x);
  for (const wchar_t* frame : {L"\\fbox{x}", L"\\boxed{x}", L"\\doublebox{x}", L"\\ovalbox{x}", L"\\shadowbox{x}"}) {
    auto f = render(frame);
    ASSERT_TRUE(f);
    EXPECT_GT(f->getWidth(), x->getWidth() + 10) << wideToUtf8(frame);
    EXPECT_GT(f->getHeight(), x->getHeight() + 10) << wideToUtf8(frame);
  }
  auto plain = render(L"\\fbox{x}");
  auto doubled = render(L"\\doublebox{x}");
  ASSERT_TRUE(plain && doubled);
  EXPECT_GT(doubled->getWidth(), plain->getWidth());
}

TEST_F(BoxesAndColours, TransformsChangeTheSize) {
  auto x = render(L"x");
  auto xxx = render(L"xxx");
  auto turned = render(L"\\rotatebox{90}{xxx}");
  auto scaled = render(L"\\scalebox{2}{x}");
  auto stretched = render(L"\\scalebox{2}[1]{x}");
  auto ax = render(L"ax");
  auto raised = render(L"a\\raisebox{1ex}{x}");
  auto reflected = render(L"\\reflectbox{xxx}");
  ASSERT_TRUE(x && xxx && turned && scaled && stretched && ax && raised && reflected);
  // Makes sure first that the sample is wider than high; otherwise the swap of sides by the
  // quarter turn would not show.
  EXPECT_GT(xxx->getWidth(), xxx->getHeight());
  EXPECT_GT(turned->getHeight(), turned->getWidth());
  EXPECT_NEAR(turned->getHeight(), xxx->getWidth(), 2);
  EXPECT_NEAR(scaled->getWidth(), 2 * x->getWidth(), 2);
  EXPECT_NEAR(scaled->getHeight(), 2 * x->getHeight(), 2);
  // The optional [1] is the vertical factor, so the height stays as it was while the 2 applies to
  // the width.
  EXPECT_NEAR(stretched->getHeight(), x->getHeight(), 1);
  // Raised, the content keeps its own height above the lift.
  EXPECT_GT(raised->getHeight(), ax->getHeight() + 10);
  EXPECT_EQ(raised->getWidth(), ax->getWidth());
  EXPECT_EQ(reflected->getWidth(), xxx->getWidth());

  auto narrow = render(L"\\resizebox{2cm}{!}{x}");
  auto wide = render(L"\\resizebox{4cm}{!}{x}");
  ASSERT_TRUE(narrow && wide);
  EXPECT_NEAR(wide->getWidth(), 2 * narrow->getWidth(), 2);
  // The ! keeps the proportions, so going from 2cm to 4cm doubles the height along with the width.
  EXPECT_NEAR(wide->getHeight(), 2 * narrow->getHeight(), 2);

  auto square = render(L"\\rule{1cm}{1cm}");
  ASSERT_TRUE(square);
  EXPECT_GT(square->getWidth(), 20);
  EXPECT_NEAR(square->getWidth(), square->getHeight(), 1);
}

TEST_F(BoxesAndColours, ColoursAreDrawn) {
  EXPECT_TRUE(has(ink(L"\\color{red}x"), 0xFF0000u));
  EXPECT_TRUE(has(ink(L"\\textcolor{blue}{x}"), 0x0000FFu));
  EXPECT_TRUE(has(ink(L"\\colorbox{yellow}{x}"), 0xFFFF00u));
  // A declaration inside a group stops at its end.
  const auto grouped = ink(L"{\\color{red}x}y");
  EXPECT_TRUE(has(grouped, 0xFF0000u));
  EXPECT_TRUE(has(grouped, 0x000000u));
  EXPECT_FALSE(has(ink(L"x"), 0xFF0000u));
  // Clamped to (255, 0, 127) rather than spilling into the other channels.
  const auto defined = ink(L"\\definecolor{c}{rgb}{2,-1,0.5}\\textcolor{c}{x}");
  // The 2 is cut to 1 and gives 255, the -1 is cut to 0, and 0.5 * 255 = 127.5 is truncated to
  // 127, which is 0x7F.
  EXPECT_TRUE(has(defined, 0xFF007Fu));
  // Blending this colour with white leaves red at 255, since both have it there; only green and
  // blue vary along the edges.
  for (uint32_t p : defined) {
    EXPECT_EQ((p >> 16) & 0xFF, 0xFFu) << std::hex << p;  // the red channel never drops on white
  }
  // Definitions last one render.
  EXPECT_EQ(context->colorTable.colors.count("c"), 0u);
}

TEST_F(BoxesAndColours, AbsurdSizesGiveAnError) {
  // The first three break the limit on a single number. Among the others, 100 times 100 makes a
  // factor of 10000, and stretching 0.0001pt to 10cm, about 284.5pt, makes one of nearly 3
  // million.
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"\\scalebox{1000000000}{x}", "The scale factor must lie between -100 and 100!"},
      {L"\\rule{1000000000pt}{1pt}", "The length 1000000000pt is too large!"},
      {L"\\resizebox{!}{100000cm}{x}", "The length 100000cm is too large!"},
      // Each factor is allowed; together they are not.
      {L"\\scalebox{100}{\\scalebox{100}{x}}", "The formula is too large to draw!"},
      {L"\\resizebox{10cm}{!}{\\rule{0.0001pt}{1pt}}", "The formula is too large to draw!"},
      {L"\\rotatebox{45}{\\scalebox{100}{\\scalebox{100}{x}}}", "The formula is too large to draw!"},
  };
  for (const auto& [latex, expected] : cases) {
    EXPECT_EQ(failure(latex), expected) << wideToUtf8(latex);
  }
  // Harmless oddities draw (or are empty) without error.
  for (const wchar_t* latex : {L"\\rotatebox{NaN}{x}", L"\\rotatebox{1e30}{x}", L"\\resizebox{0pt}{0pt}{x}",
                               L"\\scalebox{-1}{x}", L"\\resizebox{-1cm}{!}{x}"}) {
    render(latex);
  }
}

TEST_F(BoxesAndColours, CornerSizeLastsOneRender) {
  ASSERT_TRUE(render(L"\\cornersize{0.1}\\ovalbox{x}"));
  // The source asked for 0.1, so reading 0.5 afterwards shows that the setting did not stay behind
  // for later oval boxes.
  EXPECT_FLOAT_EQ(element::ovalCorners().factor, 0.5f);
}

}  // namespace
