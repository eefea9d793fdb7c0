/*
 * Lays out short paragraphs and compares the resulting runs, lines, clusters and hit tests with
 * values from the shaper, from font metrics or worked out by hand. Text is UTF-16, so text ranges
 * and cluster lookups count code units, with the end exclusive, while run sizes count glyphs. Most
 * tests build one paragraph for one rule; a parameterised suite applies the same cluster rules to
 * several kinds of grapheme. Fatal checks on counts come before the indexing that depends on them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "gfx/Canvas.h"
#include "gfx/Shaper.h"
#include "gfx/Surface.h"
#include "gfx/para/tests/ParaTestSupport.h"

namespace gfx::para {
namespace {

using test::layOut;
using test::style;

// Names the typeface the run was really set in, not the family its style asked for, so
// substitution and fallback become visible.
std::string family(const para::Run& run) { return run.font().typeface()->familyName(); }

TEST(ParagraphLayout, LatinTextInTimesNewRomanIsShapedInTinos) {
  auto p = layOut(u"Wave AV", style("Times New Roman", 20));
  ASSERT_EQ(p->runs().size(), 1u);
  const para::Run& run = p->run(0);
  EXPECT_EQ(family(run), "Tinos");
  // Seven characters, the space included, give seven glyphs, so no ligature joins any of them.
  EXPECT_EQ(run.size(), 7u);
  EXPECT_TRUE(run.leftToRight());
  EXPECT_EQ(run.textRange(), (TextRange{0, 7}));
  // The same glyphs and advances as the shaper gives for the same font.
  const ShapedText shaped = Shaper::shape("Wave AV", run.font());
  EXPECT_NEAR(run.advance().x, shaped.width, 0.01);
  EXPECT_NEAR(p->getMaxIntrinsicWidth(), shaped.width, 0.01);

  // Line metrics: the font's ascent and descent, no leading.
  const FontMetrics m = run.font().metrics();
  ASSERT_EQ(p->lineNumber(), 1u);
  const TextLine& line = p->lines()[0];
  // Ascent is negative above the baseline here, while fAscent and the baseline are positive
  // distances, hence the sign changes below. An ascent of -18 and a descent of 4 would give a
  // height of 4 - (-18) = 22 and a baseline at 18.
  EXPECT_FLOAT_EQ(line.sizes().ascent(), m.ascent);
  EXPECT_FLOAT_EQ(line.sizes().descent(), m.descent);
  EXPECT_EQ(line.sizes().leading(), 0);
  std::vector<LineMetrics> metrics;
  p->getLineMetrics(metrics);
  ASSERT_EQ(metrics.size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(metrics[0].fAscent), -m.ascent);
  EXPECT_FLOAT_EQ(p->getHeight(), m.descent - m.ascent);
  EXPECT_FLOAT_EQ(p->getAlphabeticBaseline(), -m.ascent);
}

TEST(ParagraphLayout, CjkFallsBackToNotoCjkAndRaisesTheLine) {
  auto p = layOut(u"ab\u4e2d\u6587cd", style("Times New Roman", 20));
  ASSERT_EQ(p->runs().size(), 3u);
  EXPECT_EQ(family(p->run(0)), "Tinos");
  EXPECT_NE(family(p->run(1)).find("CJK"), std::string::npos) << family(p->run(1));
  EXPECT_EQ(family(p->run(2)), "Tinos");
  // The ideographs are units 2 and 3, after "ab" at 0 and 1.
  EXPECT_EQ(p->run(1).textRange(), (TextRange{2, 4}));
  EXPECT_EQ(p->run(1).font().size(), 20);
  // Each ideograph is one em wide, so two at size 20 advance 2 x 20 = 40.
  EXPECT_NEAR(p->run(1).advance().x, 40, 0.5);
  // Glyph 0 is the font's missing-glyph box, so a zero here would mean the fallback font lacks the
  // character.
  for (uint16_t g : p->run(1).glyphs())
    EXPECT_NE(g, 0);
  EXPECT_EQ(p->unresolvedGlyphs(), 0);
  // Runs follow each other; the line is as tall as its tallest font.
  EXPECT_NEAR(p->run(1).offsetInLine(), p->run(0).advance().x, 0.001);
  // Ascents are negative, so the tallest font has the smallest value and std::min, starting from
  // 0, finds it.
  float ascent = 0;
  for (const para::Run& r : p->runs())
    ascent = std::min(ascent, r.font().metrics().ascent);
  EXPECT_FLOAT_EQ(p->lines()[0].sizes().ascent(), ascent);
}

TEST(ParagraphLayout, MixedDirectionsComeInVisualOrder) {
  // "abc אבג def" in a left-to-right paragraph.
  auto p = layOut(u"abc \u05d0\u05d1\u05d2 def", style("DejaVu Sans", 20));
  ASSERT_EQ(p->runs().size(), 3u);
  EXPECT_TRUE(p->run(0).leftToRight());
  EXPECT_FALSE(p->run(1).leftToRight());
  EXPECT_TRUE(p->run(2).leftToRight());
  EXPECT_EQ(p->run(1).textRange(), (TextRange{4, 7}));
  // Visual order inside the run: gimel, bet, alef.
  const Font& f = p->run(1).font();
  ASSERT_EQ(p->run(1).size(), 3u);
  // Glyphs are stored left to right even in a right-to-left run, so index 0 holds the last letter
  // of the text: unit 6, the end of the range 4 to 7.
  EXPECT_EQ(p->run(1).glyphs()[0], f.unicharToGlyph(U'\u05d2'));
  EXPECT_EQ(p->run(1).clusterIndexes()[0], 6u);

  // The same text in a right-to-left paragraph puts the Latin words at the ends reversed.
  auto rtl = layOut(u"abc \u05d0\u05d1\u05d2 def", style("DejaVu Sans", 20), TextDirection::kRtl);
  // The spaces at units 3 and 7 stand between opposite directions and take the paragraph's, so
  // they leave the Latin runs: "abc" ends at 3 and "def" starts at 8. The count is only a lower
  // bound, as the grouping of the spaces with the Hebrew is not checked.
  ASSERT_GE(rtl->runs().size(), 3u);
  EXPECT_EQ(rtl->runs().front().textRange().start, 8u);  // "def" is leftmost
  EXPECT_EQ(rtl->runs().back().textRange(), (TextRange{0, 3}));
}

TEST(ParagraphLayout, StyleRangesSplitRunsWithoutBreakingTheShaping) {
  auto b = test::builder();
  // Each addText takes the style pushed last: red for units 0 and 1, blue for 2 and 3, then blue
  // at size 30 for unit 4.
  b->pushStyle(style("Times New Roman", 20, 0xffff0000u));
  b->addText(u"AV");
  b->pushStyle(style("Times New Roman", 20, 0xff0000ffu));
  b->addText(u"AV");
  b->pushStyle(style("Times New Roman", 30, 0xff0000ffu));
  b->addText(u"x");
  auto p = layOut(*b);
  // Colours do not split shaping; a size does.
  ASSERT_EQ(p->runs().size(), 2u);
  EXPECT_EQ(p->run(0).size(), 4u);

  struct Range {
    TextRange text;
    uint32_t color;
    size_t pos, size;
  };
  std::vector<Range> ranges;
  const TextLine& line = p->lines()[0];
  // The outer walk visits runs and expects each run's width back through the pointer. The inner
  // walk supplies it as its return value, which must match the run's advance even when styles cut
  // the run up.
  line.iterateThroughVisualRuns(false, [&](const para::Run* run, float offset, TextRange text, float* width) {
    *width = line.iterateThroughSingleRunByStyles(
        TextLine::GlyphCluster, run, offset, text, StyleType::kAllAttributes,
        [&](TextRange r, const TextStyle& s, const TextLine::ClipContext& c) {
          ranges.push_back({r, s.getColor(), c.pos, c.size});
          EXPECT_EQ(c.fTextShift, offset);
        });
    EXPECT_NEAR(*width, run->advance().x, 0.001);
    return true;
  });
  // Two runs give three ranges: the colour change at unit 2 cuts the first run into {0, 2} and {2,
  // 4}, and the second run adds {4, 5}. pos and size count glyphs within the run, so the blue half
  // starts at glyph 2 and holds 2.
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[0].text, (TextRange{0, 2}));
  EXPECT_EQ(ranges[0].color, 0xffff0000u);
  EXPECT_EQ(ranges[1].text, (TextRange{2, 4}));
  EXPECT_EQ(ranges[1].color, 0xff0000ffu);
  EXPECT_EQ(ranges[1].pos, 2u);
  EXPECT_EQ(ranges[1].size, 2u);
  EXPECT_EQ(ranges[2].text, (TextRange{4, 5}));

  // By font only, the first run is one range.
  int fontRanges = 0;
  // The halves of this run differ in colour alone, so a comparison by font joins them. The text
  // range passed covers the whole paragraph, past the run's end at 4.
  line.iterateThroughSingleRunByStyles(TextLine::GlyphCluster, &p->run(0), 0, {0, 5}, StyleType::kFont,
                                       [&](TextRange, const TextStyle&, const TextLine::ClipContext&) { ++fontRanges; });
  EXPECT_EQ(fontRanges, 1);
}

TEST(ParagraphLayout, FeaturesTurnLigaturesOff) {
  TextStyle s = style("DejaVu Serif", 20);
  auto with = layOut(u"ffi", s);
  // Fonts may file a ligature under different features, so all four tags are switched off. The
  // first paragraph is already laid out and keeps its ligatures.
  for (const char* f : {"liga", "clig", "dlig", "hlig"})
    s.addFontFeature(f, 0);
  auto without = layOut(u"ffi", s);
  EXPECT_EQ(without->run(0).size(), 3u);
  // Fewer than three rather than exactly one, because a font may join all three letters or only
  // two of them.
  EXPECT_LT(with->run(0).size(), 3u);
}

TEST(ParagraphLayout, ExplicitTypefaceWinsOverFamilies) {
  TextStyle s = style("Times New Roman", 16);
  auto cjk = FontManager::instance().matchFamilyStyle("Noto Serif CJK SC", FontStyle::normal());
  // Stops when the font is not installed; a null typeface would leave nothing to compare with.
  ASSERT_TRUE(cjk);
  s.setTypeface(cjk);
  auto p = layOut(u"a", s);
  // Compares the typeface object itself. The letter is plain Latin, which the named family could
  // have drawn, so fallback cannot account for this face.
  EXPECT_EQ(p->run(0).font().typeface(), cjk);
}

TEST(ParagraphLayout, EmptyTextHasOneLineOfTheStyleFont) {
  auto p = layOut(u"", style("Times New Roman", 20));
  EXPECT_TRUE(p->runs().empty());
  ASSERT_EQ(p->lineNumber(), 1u);
  const auto tinos = FontManager::instance().matchFamilyStyle("Tinos", FontStyle::normal());
  // There is no run to take a font from, so the expected height comes from Tinos directly, the
  // face that Times New Roman resolves to.
  EXPECT_FLOAT_EQ(p->getHeight(), Font(tinos, 20).metrics().descent - Font(tinos, 20).metrics().ascent);
  EXPECT_EQ(p->getMaxIntrinsicWidth(), 0);
  // A point beyond the empty text still maps to offset 0, and the range 0 to 1, which lies past
  // the end, yields no boxes.
  EXPECT_EQ(p->getGlyphPositionAtCoordinate(5, 5), (PositionWithAffinity{0, Affinity::kDownstream}));
  EXPECT_TRUE(p->getRectsForRange(0, 1, RectHeightStyle::kMax, RectWidthStyle::kTight).empty());
}

TEST(ParagraphLayout, TrailingSpacesCountOnlyInTheWidthWithSpaces) {
  auto p = layOut(u"a  ", style("Times New Roman", 20));
  const TextLine& line = p->lines()[0];
  // A space in this face is a quarter em, so two at size 20 add about 10; the margin of 5 fails if
  // only one is counted.
  EXPECT_GT(line.widthWithSpaces(), line.width() + 5);
  EXPECT_NEAR(p->getLongestLine(), line.width(), 0.001);
  EXPECT_EQ(line.getMetrics().fEndExcludingWhitespaces, 1u);
  EXPECT_EQ(line.getMetrics().fEndIndex, 3u);
  auto spaces = layOut(u" ", style("Times New Roman", 20));
  EXPECT_GT(spaces->lines()[0].widthWithSpaces(), 0);
}

// Every unit of a grapheme maps to one cluster, and clusters cover the text.
struct ClusterCase {
  const char* name;
  std::u16string text;
  // Expected cluster ranges in code units, in text order and without gaps.
  std::vector<TextRange> graphemes;
};

class ClusterMaps : public ::testing::TestWithParam<ClusterCase> {};

TEST_P(ClusterMaps, GraphemesAreOneClusterEach) {
  const ClusterCase& c = GetParam();
  auto p = layOut(c.text, style("Times New Roman", 20));
  for (const TextRange& g : c.graphemes) {
    const size_t cluster = p->clusterIndex(g.start);
    // Fatal, because the index is used to fetch the cluster on the next line.
    ASSERT_LT(cluster, p->clusters().size());
    EXPECT_EQ(p->cluster(cluster).textRange(), g) << c.name;
    // Units inside a grapheme, such as a low surrogate or a joiner, must lead to the same cluster
    // as its first unit.
    for (size_t u = g.start; u < g.end; ++u)
      EXPECT_EQ(p->clusterIndex(u), cluster) << c.name << " unit " << u;
  }
  // The position just past the text maps to the cluster count, an end index that names no cluster.
  EXPECT_EQ(p->clusterIndex(c.text.size()), p->clusters().size());
  // The cluster widths add up to the line.
  float sum = 0;
  for (const Cluster& cl : p->clusters())
    sum += cl.width();
  EXPECT_NEAR(sum, p->lines()[0].widthWithSpaces(), 0.01);
}

// The family emoji shows the arithmetic: x is unit 0, three surrogate pairs and two joiners take 3
// x 2 + 2 = 8 units, so the grapheme is {1, 9} and y is unit 9.
INSTANTIATE_TEST_SUITE_P(
    Text, ClusterMaps,
    ::testing::Values(ClusterCase{"combining acute", u"e\u0301x", {{0, 2}, {2, 3}}},
                      ClusterCase{"surrogate pair", u"a\U0001D44Eb", {{0, 1}, {1, 3}, {3, 4}}},
                      ClusterCase{"zwj emoji", u"x\U0001F468\u200D\U0001F469\u200D\U0001F467y",
                                  {{0, 1}, {1, 9}, {9, 10}}},
                      ClusterCase{"cjk", u"\u4e2d\u6587", {{0, 1}, {1, 2}}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "zwj emoji"
      // becomes "zwj_emoji".
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ')
          ch = '_';
      return n;
    });

}  // namespace
}  // namespace gfx::para

namespace gfx::para {
namespace {

// The literal is split after \xD800 because b is a hex digit and would otherwise be read as part
// of the escape.
TEST(ParagraphLayout, MalformedTextAndSizesLayOutWithoutHarm) {
  // Unpaired surrogates, a lone combining mark, controls.
  const std::u16string text = u"a\xD800" u"b\xDC00\u0301\u0000\u200D";
  // An ordinary size comes first, then zero, negative and NaN, which give no usable glyph scale.
  // Each must still yield one line with a valid cluster for every unit.
  for (float size : {20.0f, 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    auto p = test::layOut(text, test::style("Times New Roman", size));
    ASSERT_EQ(p->lineNumber(), 1u);
    for (size_t u = 0; u < text.size(); ++u)
      EXPECT_LT(p->clusterIndex(u), p->clusters().size());
    // The range deliberately runs past the text. Results from here on are dropped: the calls only
    // have to return, for queries and for both ways of painting.
    p->getRectsForRange(0, 100, RectHeightStyle::kTight, RectWidthStyle::kTight);
    p->getGlyphPositionAtCoordinate(3, 3);
    auto surface = Surface::makeRaster(20, 20);
    Canvas canvas(*surface);
    p->paint(&canvas, 0, 0, false);
    p->paint(&canvas, 0, 0, true);
  }
}

}  // namespace
}  // namespace gfx::para
