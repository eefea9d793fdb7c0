// Roots, arrows, braces, laps, phantoms and smash typeset with the sizes they
// claim: what grows with its arguments grows, what hides a dimension hides it.

#include <gtest/gtest.h>

#include "tex/core/utils/Utf.h"
#include "tex/engine/TeXContext.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_test_support.h"

namespace {

// An arrow stretched to a width may miss it by a fraction of its last shaft
// piece: 0.15 em at 40 px.
constexpr float kArrowSlack = 6.0f;

class RootsAndLaps : public enginetest::ParsedRenders {
protected:
  RootsAndLaps() {
    textSize = 40;
    textWidth = 2000;
  }

  // Box sizes in pixels at 40 px text, no insets.
  struct Size {
    float width = 0, height = 0, depth = 0;
  };

  Size size(const std::wstring& latex) {
    auto r = render(latex);
    if (!r || !r->box) return {};
    return {r->box->width * r->textSize, r->box->height * r->textSize, r->box->depth * r->textSize};
  }
};

TEST_F(RootsAndLaps, RootsGrowWithIndexAndRadicand) {
  const Size square = size(L"\\sqrt{x}");
  const Size cube = size(L"\\sqrt[3]{x}");
  const Size empty = size(L"\\sqrt[]{x}");
  EXPECT_GT(square.width, size(L"x").width);
  // A narrow index tucks into the room the sign leaves; a wide one pushes it on.
  EXPECT_GE(cube.width, square.width);
  EXPECT_GT(size(L"\\sqrt[abcdef]{x}").width, cube.width);
  EXPECT_FLOAT_EQ(empty.width, square.width);
  EXPECT_FLOAT_EQ(size(L"\\sqrtsign{x}").width, square.width);
  // A taller radicand gets a taller sign.
  const Size tall = size(L"\\sqrt{\\sqrt{\\sqrt{x}}}");
  EXPECT_GT(tall.height + tall.depth, square.height + square.depth);
  // The sign alone sits on the axis: about as far below as above it.
  const Size surd = size(L"\\surd");
  EXPECT_GT(surd.width, 0);
  EXPECT_GT(surd.height, surd.depth);
}

TEST_F(RootsAndLaps, IndexNudgesDrawNothing) {
  // Their numbers were drawn before the index.
  for (const wchar_t* source : {L"\\sqrt[\\leftroot{-2}\\uproot{2}\\beta]{k}", L"\\sqrt[\\uproot{12}\\beta]{k}"}) {
    EXPECT_EQ(width(source), width(L"\\sqrt[\\beta]{k}")) << wideToUtf8(source);
  }
}

TEST_F(RootsAndLaps, ExtensibleArrowsGrowWithTheirTexts) {
  const Size bare = size(L"\\xrightarrow{}");
  const Size shortOver = size(L"\\xrightarrow{a}");
  const Size longOver = size(L"\\xrightarrow{aaaaaaaa}");
  const Size longUnder = size(L"\\xrightarrow[aaaaaaaa]{a}");
  EXPECT_GT(longOver.width, shortOver.width + size(L"aaaaaaa").width * 0.5f);
  EXPECT_FLOAT_EQ(longUnder.width, longOver.width);
  EXPECT_GT(shortOver.height, bare.height);
  // The text under the arrow goes below the baseline.
  EXPECT_GT(longUnder.depth, longOver.depth);
  // Both heads fit the same texts, within the shaft's last piece.
  EXPECT_NEAR(size(L"\\xleftarrow[below]{above}").width, size(L"\\xrightarrow[below]{above}").width, kArrowSlack);
  // Spaced as a relation between its neighbours.
  EXPECT_GT(size(L"A\\xrightarrow{f}B").width, size(L"AB").width + shortOver.width + 15);
}

TEST_F(RootsAndLaps, DecorationsGoOverOrUnder) {
  const Size base = size(L"AB");
  for (const wchar_t* over : {L"\\overrightarrow{AB}", L"\\overleftarrow{AB}", L"\\overleftrightarrow{AB}",
                              L"\\overbrace{AB}", L"\\overbrack{AB}", L"\\overparen{AB}", L"\\overline{AB}"}) {
    const Size s = size(over);
    EXPECT_GT(s.height, base.height) << wideToUtf8(over);
    EXPECT_FLOAT_EQ(s.depth, base.depth) << wideToUtf8(over);
    EXPECT_GE(s.width, base.width) << wideToUtf8(over);
  }
  for (const wchar_t* under : {L"\\underrightarrow{AB}", L"\\underleftarrow{AB}", L"\\underleftrightarrow{AB}",
                               L"\\underbrace{AB}", L"\\underbrack{AB}", L"\\underparen{AB}", L"\\underline{AB}"}) {
    const Size s = size(under);
    EXPECT_GT(s.depth, base.depth) << wideToUtf8(under);
    EXPECT_FLOAT_EQ(s.height, base.height) << wideToUtf8(under);
    EXPECT_GE(s.width, base.width) << wideToUtf8(under);
  }
  // The arrow is as wide as a wide base.
  const Size wide = size(L"\\overrightarrow{ABCDEFGH}");
  EXPECT_NEAR(wide.width, size(L"ABCDEFGH").width, kArrowSlack);
}

TEST_F(RootsAndLaps, BraceLabelsGoBeyondTheBrace) {
  const Size under = size(L"\\underbrace{a+b}");
  const Size labelled = size(L"\\underbrace{a+b}_{n}");
  EXPECT_GT(labelled.depth, under.depth);
  EXPECT_FLOAT_EQ(labelled.height, under.height);
  EXPECT_FLOAT_EQ(labelled.width, under.width);
  const Size over = size(L"\\overbrace{a+b}");
  const Size overLabelled = size(L"\\overbrace{a+b}^{n}");
  EXPECT_GT(overLabelled.height, over.height);
  EXPECT_FLOAT_EQ(overLabelled.depth, over.depth);
  // A label wider than the brace widens it.
  EXPECT_GT(size(L"\\underbrace{a}_{nnnnnnnn}").width, size(L"\\underbrace{a}").width);
}

TEST_F(RootsAndLaps, PhantomsKeepSizeButDrawNothing) {
  const Size x = size(L"xyz");
  const Size phantom = size(L"\\phantom{xyz}");
  EXPECT_FLOAT_EQ(phantom.width, x.width);
  EXPECT_FLOAT_EQ(phantom.height, x.height);
  EXPECT_FLOAT_EQ(phantom.depth, x.depth);
  EXPECT_TRUE(ink(L"\\phantom{xyz}").empty());
  EXPECT_FALSE(ink(L"xyz").empty());

  const Size h = size(L"\\hphantom{gh}");
  EXPECT_FLOAT_EQ(h.width, size(L"gh").width);
  EXPECT_EQ(h.height + h.depth, 0);
  const Size v = size(L"\\vphantom{gh}");
  EXPECT_EQ(v.width, 0);
  EXPECT_FLOAT_EQ(v.height + v.depth, size(L"gh").height + size(L"gh").depth);
  // A strut lends its height and depth to what stands beside it.
  EXPECT_GT(size(L"a\\vphantom{g}").depth, size(L"a").depth);
  EXPECT_FLOAT_EQ(size(L"a\\vphantom{g}").width, size(L"a").width);
}

TEST_F(RootsAndLaps, SmashDropsHeightOrDepth) {
  // Two letters, so that both rows end in the same italic correction.
  const Size g = size(L"gg");
  const Size all = size(L"\\smash{gg}");
  EXPECT_FLOAT_EQ(all.width, g.width);
  EXPECT_EQ(all.height + all.depth, 0);
  const Size bottom = size(L"\\smash[b]{gg}");
  EXPECT_FLOAT_EQ(bottom.height, g.height);
  EXPECT_EQ(bottom.depth, 0);
  const Size top = size(L"\\smash[t]{gg}");
  EXPECT_EQ(top.height, 0);
  EXPECT_FLOAT_EQ(top.depth, g.depth);
  // Still drawn.
  EXPECT_FALSE(ink(L"\\smash{gg}").empty());
}

TEST_F(RootsAndLaps, LapsTakeNoWidth) {
  const Size y = size(L"y");
  for (const wchar_t* lap : {L"\\rlap{x}y", L"\\llap{x}y", L"\\clap{x}y", L"\\mathrlap{xx}y", L"\\mathllap{x}y",
                             L"\\mathclap{x}y"}) {
    EXPECT_FLOAT_EQ(size(lap).width, y.width) << wideToUtf8(lap);
  }
  EXPECT_GT(ink(L"\\rlap{x}y").size(), ink(L"y").size());
}

}  // namespace
