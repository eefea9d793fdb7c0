/*
 * Checks the geometry a laid-out paragraph reports: where placeholders stand, which boxes a text
 * range covers, and which text position lies nearest to a coordinate. Expected values are mostly
 * derived from the laid-out runs, clusters and font metrics instead of being fixed numbers, so
 * they follow the fonts in use. Ranges and positions count UTF-16 units, and mixed-direction cases
 * distinguish the logical order of the text from its visual order on the line.
 */
#include <gtest/gtest.h>

#include "gfx/para/tests/ParaTestSupport.h"

namespace gfx::para {
namespace {

using test::layOut;
using test::style;

PositionWithAffinity at(int32_t position, Affinity affinity) { return {position, affinity}; }

// One alignment to check. The name also becomes the suffix of the generated test's name, so it has
// to be unique and made of identifier characters.
struct PlaceholderCase {
  const char* name;
  PlaceholderAlignment alignment;
  float baselineOffset;
  // Expected top and bottom of a 40 high placeholder relative to the
  // baseline, from the font's ascent (negative) and descent.
  RectF (*expected)(float ascent, float descent);
};

class Placeholders : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(Placeholders, StandOnTheBaselineAsAligned) {
  const PlaceholderCase& c = GetParam();
  auto b = test::builder();
  b->pushStyle(style("Times New Roman", 20));
  b->addText(u"ab");
  b->addPlaceholder(PlaceholderStyle(10, 40, c.alignment, TextBaseline::kAlphabetic, c.baselineOffset));
  b->addText(u"c");
  auto p = layOut(*b);
  // The placeholder splits the text into "ab", itself and "c". Its run has no glyphs but still
  // covers one text unit, 2..3, and advances by its width.
  ASSERT_EQ(p->runs().size(), 3u);
  const para::Run& placeholder = p->run(1);
  EXPECT_TRUE(placeholder.isPlaceholder());
  EXPECT_EQ(placeholder.size(), 0u);
  EXPECT_EQ(placeholder.advance().x, 10);
  EXPECT_EQ(placeholder.textRange(), (TextRange{2, 3}));

  const FontMetrics m = p->run(0).font().metrics();
  const RectF expected = c.expected(m.ascent, m.descent);
  const float baseline = p->getAlphabeticBaseline();
  const auto boxes = p->getRectsForPlaceholders();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].rect.left, p->run(0).advance().x, 0.001);
  EXPECT_NEAR(boxes[0].rect.width(), 10, 0.001);
  EXPECT_NEAR(boxes[0].rect.top - baseline, expected.top, 0.001) << c.name;
  EXPECT_NEAR(boxes[0].rect.bottom - baseline, expected.bottom, 0.001) << c.name;
  // The line grows to hold the placeholder.
  EXPECT_NEAR(p->lines()[0].sizes().ascent(), std::min(m.ascent, expected.top), 0.001);
  // Ascents are negative, so the larger extent is the minimum above the baseline and the maximum
  // below it. For "below", with a box from 0 to 40, the ascent stays the font's and the descent
  // becomes 40.
  EXPECT_NEAR(p->lines()[0].sizes().descent(), std::max(m.descent, expected.bottom), 0.001);
  EXPECT_NEAR(p->run(2).offsetInLine(), p->run(0).advance().x + 10, 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, Placeholders,
    ::testing::Values(
        PlaceholderCase{"baseline", PlaceholderAlignment::kBaseline, 30, [](float, float) { return RectF{0, -30, 0, 10}; }},
        PlaceholderCase{"above", PlaceholderAlignment::kAboveBaseline, 0, [](float, float) { return RectF{0, -40, 0, 0}; }},
        PlaceholderCase{"below", PlaceholderAlignment::kBelowBaseline, 0, [](float, float) { return RectF{0, 0, 0, 40}; }},
        PlaceholderCase{"top", PlaceholderAlignment::kTop, 0, [](float a, float) { return RectF{0, a, 0, a + 40}; }},
        PlaceholderCase{"bottom", PlaceholderAlignment::kBottom, 0,
                        [](float, float d) { return RectF{0, d - 40, 0, d}; }},
        PlaceholderCase{"middle", PlaceholderAlignment::kMiddle, 0,
                        [](float a, float d) {
                          // Height of the font's middle above the baseline. With an ascent of -18
                          // and a descent of 4, mid is 7 and the 40 high box runs from -27 to 13,
                          // centred on -7.
                          const float mid = (-d - a) / 2;
                          return RectF{0, -20 - mid, 0, 20 - mid};
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParagraphGeometry, APlaceholderAloneSetsTheLine) {
  auto b = test::builder();
  b->pushStyle(style("Times New Roman", 20));
  b->addPlaceholder(PlaceholderStyle(7, 0, PlaceholderAlignment::kBaseline, TextBaseline::kAlphabetic, 0));
  auto p = layOut(*b);
  // With no text on the line, the pushed style's font adds nothing to the metrics: a placeholder
  // of height 0 leaves both at 0.
  EXPECT_EQ(p->lines()[0].sizes().ascent(), 0);
  EXPECT_EQ(p->lines()[0].sizes().descent(), 0);
  EXPECT_EQ(p->lines()[0].widthWithSpaces(), 7);
  // 6 lies in the right half of the 7 wide box, so the nearest boundary is the one after the
  // placeholder.
  EXPECT_EQ(p->getGlyphPositionAtCoordinate(6, 0), at(1, Affinity::kUpstream));
}

TEST(ParagraphGeometry, RectsForRangesCoverWholeClustersAndMergeAcrossRuns) {
  auto b = test::builder();
  b->pushStyle(style("Times New Roman", 20));
  b->addText(u"ae\u0301");
  b->addPlaceholder(PlaceholderStyle(5, 0, PlaceholderAlignment::kBaseline, TextBaseline::kAlphabetic, 0));
  b->addText(u"\u4e2d");
  auto p = layOut(*b);
  const Font& tinos = p->run(0).font();
  const float a = tinos.glyphAdvance(tinos.unicharToGlyph('a'));
  const float height = p->getHeight();

  // Only the acute: its whole cluster "e + U+0301".
  auto boxes = p->getRectsForRange(2, 3, RectHeightStyle::kMax, RectWidthStyle::kTight);
  ASSERT_EQ(boxes.size(), 1u);
  // The text units are a 0, e 1, acute 2, placeholder 3 and the CJK character 4. Asking for unit 2
  // alone still gives a box starting at the e, right after the advance of "a".
  EXPECT_NEAR(boxes[0].rect.left, a, 0.01);
  EXPECT_NEAR(boxes[0].rect.right, p->run(0).advance().x, 0.01);
  EXPECT_EQ(boxes[0].rect.top, 0);
  EXPECT_NEAR(boxes[0].rect.bottom, height, 0.001);
  EXPECT_EQ(boxes[0].direction, TextDirection::kLtr);

  // With kMax the glyphs, the placeholder and the CJK character are one box.
  boxes = p->getRectsForRange(1, 5, RectHeightStyle::kMax, RectWidthStyle::kTight);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].rect.left, a, 0.01);
  EXPECT_NEAR(boxes[0].rect.right, p->lines()[0].widthWithSpaces(), 0.01);
  // With kTight each run keeps its own height.
  boxes = p->getRectsForRange(1, 5, RectHeightStyle::kTight, RectWidthStyle::kTight);
  // One box each for the "e" cluster, the placeholder and the CJK character, which has a run of
  // its own.
  EXPECT_EQ(boxes.size(), 3u);
  const FontMetrics m = tinos.metrics();
  EXPECT_NEAR(boxes[0].rect.top, p->getAlphabeticBaseline() + m.ascent, 0.001);

  // An empty range, and one that starts beyond the five units of text, give no boxes.
  EXPECT_TRUE(p->getRectsForRange(3, 3, RectHeightStyle::kMax, RectWidthStyle::kTight).empty());
  EXPECT_TRUE(p->getRectsForRange(9, 12, RectHeightStyle::kMax, RectWidthStyle::kTight).empty());
}

TEST(ParagraphGeometry, RectsOfRightToLeftTextRunRightToLeft) {
  auto p = layOut(u"ab \u05d0\u05d1", style("DejaVu Sans", 20));
  // Unit 3 is alef, the first right-to-left letter in logical order.
  const auto boxes = p->getRectsForRange(3, 4, RectHeightStyle::kMax, RectWidthStyle::kTight);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].direction, TextDirection::kRtl);
  // Alef is the rightmost glyph.
  EXPECT_NEAR(boxes[0].rect.right, p->lines()[0].widthWithSpaces(), 0.01);
}

TEST(ParagraphGeometry, PositionsAtCoordinatesTakeTheNearestBoundary) {
  auto p = layOut(u"abc \u05d0\u05d1", style("DejaVu Sans", 20));
  const auto clusters = p->clusters();
  // A cluster's left edge counts from its run, so the run's offset is added to get a position on
  // the line.
  auto left = [&](size_t unit) {
    const Cluster& c = p->cluster(p->clusterIndex(unit));
    return p->run(c.runIndex()).offsetInLine() + c.left();
  };
  auto width = [&](size_t unit) { return p->cluster(p->clusterIndex(unit)).width(); };
  struct Case {
    float x;
    PositionWithAffinity expected;
  };
  // On the line, bet (unit 5) stands to the left of alef (unit 4), although it follows it in the
  // text.
  const float bet = left(5), alef = left(4);
  // The offsets of one pixel from a cluster's edges pick its left or right half. The affinity
  // tells which neighbour the position belongs to: upstream for the end of the cluster before it,
  // downstream for the start of the one after.
  const std::vector<Case> cases{
      {-10, at(0, Affinity::kDownstream)},
      {left(1) + 1, at(1, Affinity::kDownstream)},
      {left(1) + width(1) - 1, at(2, Affinity::kUpstream)},
      // Right to left: the left half of bet lies after it, the right half before it.
      {bet + 1, at(6, Affinity::kUpstream)},
      {bet + width(5) - 1, at(5, Affinity::kDownstream)},
      {alef + width(4) - 1, at(4, Affinity::kDownstream)},
      // Past the end: the right edge of alef is its logical start.
      {1000, at(4, Affinity::kDownstream)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(p->getGlyphPositionAtCoordinate(c.x, 5), c.expected) << "x = " << c.x;
  EXPECT_GT(alef, bet);
  EXPECT_EQ(clusters.size(), 6u);

  auto latin = layOut(u"ab", style("Times New Roman", 20));
  // Here the last glyph runs left to right, so a point past the end gives the end of the text,
  // unlike the alef case above.
  EXPECT_EQ(latin->getGlyphPositionAtCoordinate(1000, 0), at(2, Affinity::kUpstream));
}

TEST(ParagraphGeometry, PositionsInsideALigatureFallBetweenItsGraphemes) {
  // Lam-alef: two letters in one glyph, right to left.
  auto p = layOut(u"\u0644\u0627", style("DejaVu Sans", 30));
  ASSERT_EQ(p->clusters().size(), 1u);
  // The cluster's width is shared equally by its two graphemes, the first on the right. The probes
  // at 0.1, 0.4, 0.6 and 0.9 fall in successive quarters, so each grapheme is tried on both sides
  // of its middle.
  const float w = p->cluster(0).width();
  EXPECT_EQ(p->getGlyphPositionAtCoordinate(w * 0.1f, 0), at(2, Affinity::kUpstream));
  EXPECT_EQ(p->getGlyphPositionAtCoordinate(w * 0.4f, 0), at(1, Affinity::kDownstream));
  EXPECT_EQ(p->getGlyphPositionAtCoordinate(w * 0.6f, 0), at(1, Affinity::kUpstream));
  EXPECT_EQ(p->getGlyphPositionAtCoordinate(w * 0.9f, 0), at(0, Affinity::kDownstream));
  // A surrogate pair is one grapheme.
  auto pair = layOut(u"\U0001D44E", style("Times New Roman", 30));
  // Both probes land on 0 or 2: position 1 would split the surrogate pair.
  const float pw = pair->cluster(0).width();
  EXPECT_EQ(pair->getGlyphPositionAtCoordinate(pw * 0.4f, 0), at(0, Affinity::kDownstream));
  EXPECT_EQ(pair->getGlyphPositionAtCoordinate(pw * 0.6f, 0), at(2, Affinity::kUpstream));
}

TEST(ParagraphGeometry, AlignmentShiftsTheLineInAFiniteWidth) {
  ParagraphStyle ps;
  ps.setTextAlign(TextAlign::kRight);
  auto b = ParagraphBuilder::make(ps, FontCollection::systemCollection());
  b->pushStyle(style("Times New Roman", 20));
  b->addText(u"ab");
  auto p = b->Build();
  // Right alignment needs a finite width to align in, so the paragraph is laid out here directly
  // and not through layOut, which uses an unbounded line.
  p->layout(200);
  const auto boxes = p->getRectsForRange(0, 2, RectHeightStyle::kMax, RectWidthStyle::kTight);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].rect.right, 200, 0.01);
  // The line now stands at the right end of the 200 wide paragraph, so x = 0 lies to the left of
  // its text and gives the start. 199 is just inside the right edge of "b" and gives the end.
  EXPECT_EQ(p->getGlyphPositionAtCoordinate(0, 0), at(0, Affinity::kDownstream));
  EXPECT_EQ(p->getGlyphPositionAtCoordinate(199, 0), at(2, Affinity::kUpstream));
}

}  // namespace
}  // namespace gfx::para
