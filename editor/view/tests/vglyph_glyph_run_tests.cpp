// Stretchy glyphs: the variant chooser, the assembly solver (with its bound),
// the builders over real math fonts, the '*' record and the drawn result.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/view/GlyphRun.h"
#include "editor/view/MathFontTables.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"

namespace {

std::string fontFile(const std::string& name) { return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/" + name; }

// bottom part, extender, top part; o = 2 gives r = 0 a length of 90 and a
// reach of 98, r = 1 110 and 126, r = 2 130.
std::vector<GlyphPart> threeParts(double extenderAdvance = 30, double extenderConnector = 10) {
  return {{1, 0, 10, 50, 0}, {2, extenderConnector, extenderConnector, extenderAdvance, 1}, {3, 10, 0, 50, 0}};
}

TEST(VglyphAssembly, SolvesByRepeatingAndSpreadingExtenders) {
  struct Case {
    double target;
    std::vector<uint16_t> glyphs;
    std::vector<float> offsets;
    double length;
  } cases[] = {
      {80, {1, 3}, {0, 40}, 90},                 // reached at maximum overlap: offsets kept
      {94, {1, 3}, {0, 44}, 94},                 // spread over the one joint
      {120, {1, 2, 3}, {0, 45, 70}, 120},        // one repeat, spread evenly over two joints
      {130, {1, 2, 2, 3}, {0, 40, 60, 80}, 130}, // two repeats at maximum overlap
  };
  for (const auto& c : cases) {
    GlyphRun::Assembly a;
    ASSERT_TRUE(GlyphRun::solveAssembly(2, threeParts(), c.target, a)) << c.target;
    EXPECT_EQ(a.glyphs, c.glyphs) << c.target;
    ASSERT_EQ(a.offsets.size(), c.offsets.size());
    for (size_t i = 0; i < c.offsets.size(); ++i)
      EXPECT_NEAR(a.offsets[i], c.offsets[i], 1e-4) << c.target << " offset " << i;
    EXPECT_NEAR(a.length, c.length, 1e-4) << c.target;
  }
}

TEST(VglyphAssembly, TallTargetsTakeTheLeastRepeatsUpToTheGlyphBound) {
  // threeParts with r repeats: length 90 + 20 r at maximum overlap, reach
  // 98 + 28 r with the 8 to spare at each of its r + 1 joints.
  struct Case {
    double target;
    size_t repeats;
  } cases[] = {
      {127, 2},                  // 130 at maximum overlap: kept
      {98 + 28 * 37, 37},        // exactly the reach of 37
      {98 + 28 * 37 + 0.5, 38},  // just past it
      {5000, 176},
      {98 + 28 * 4094, 4094},  // 4096 glyphs: the most an assembly may have
  };
  for (const auto& c : cases) {
    GlyphRun::Assembly a;
    ASSERT_TRUE(GlyphRun::solveAssembly(2, threeParts(), c.target, a)) << c.target;
    ASSERT_EQ(a.glyphs.size(), c.repeats + 2) << c.target;
    EXPECT_EQ(a.glyphs.front(), 1);
    EXPECT_EQ(a.glyphs.back(), 3);
    EXPECT_NEAR(a.length, std::max(c.target, 90.0 + 20.0 * double(c.repeats)), 0.05) << c.target;
    EXPECT_NEAR(a.offsets.back() + 50.0, a.length, 0.05) << c.target;
    // Spread evenly: every joint overlaps by at least the minimum.
    for (size_t i = 1; i < a.offsets.size(); ++i)
      EXPECT_LE(a.offsets[i] - a.offsets[i - 1], (i == 1 ? 50 : 30) - 2 + 0.05) << c.target << " joint " << i;
  }
  GlyphRun::Assembly a;
  EXPECT_FALSE(GlyphRun::solveAssembly(2, threeParts(), 98 + 28 * 4094 + 1, a));
}

TEST(VglyphAssembly, StopsWhenNoRepeatCanReachTheTarget) {
  GlyphRun::Assembly a;
  // No extender at all.
  std::vector<GlyphPart> noExtender{{1, 0, 10, 50, 0}, {3, 10, 0, 50, 0}};
  EXPECT_FALSE(GlyphRun::solveAssembly(2, noExtender, 500, a));
  // An extender whose advance does not exceed its overlap adds nothing.
  EXPECT_FALSE(GlyphRun::solveAssembly(2, threeParts(2, 2), 500, a));
  EXPECT_FALSE(GlyphRun::solveAssembly(2, threeParts(1, 10), 500, a));
  // Only extenders, none of which grows the length.
  EXPECT_FALSE(GlyphRun::solveAssembly(2, {{2, 2, 2, 2, 1}}, 500, a));
  // A growing extender with an absurd target gives up instead of building
  // an endless column.
  EXPECT_FALSE(GlyphRun::solveAssembly(2, threeParts(), 1e12, a));
  // No parts.
  EXPECT_FALSE(GlyphRun::solveAssembly(2, {}, 10, a));
}

class VglyphFontRuns : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(fontFile("texgyretermes-math.otf")))
      GTEST_SKIP() << "no math font: run tools/setup/install.sh";
    font = SceneMathFont::create(fontFile("texgyretermes-math.otf"));
    ASSERT_TRUE(font);
  }
  const gfx::Font& drawing() const { return font->drawingFont(); }
  const MathFontTables& tables() const { return font->tables(); }
  double axis(float size) const {
    int32_t v = 0;
    tables().mathConstant(5, v);
    return v * tables().scale(size);
  }
  // Outline heights of the vertical variants of a character at a size.
  std::vector<std::pair<double, uint16_t>> variantHeights(char32_t c, float size) const {
    gfx::Font f = drawing();
    f.setSize(size);
    std::vector<std::pair<double, uint16_t>> out;
    for (uint32_t v : tables().verticalVariants(f.unicharToGlyph(c))) {
      gfx::Path p;
      f.getPath(static_cast<uint16_t>(v), p);
      out.emplace_back(p.tightBounds().height(), static_cast<uint16_t>(v));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::unique_ptr<SceneMathFont> font;
};

TEST_F(VglyphFontRuns, VerticalChooserPicksTheSmallestVariantThatReaches) {
  const float size = 20;
  auto heights = variantHeights(U'(', size);
  ASSERT_GE(heights.size(), 3u);
  // Smaller than every variant: the smallest, which fits.
  GlyphRun small = GlyphRun::stretchVertical(drawing(), tables(), U'(', 1, size);
  ASSERT_EQ(small.count, 1);
  EXPECT_EQ(small.glyphs[0], heights[0].second);
  EXPECT_NEAR(small.height(), heights[0].first, 1e-4);
  // A hair (within 1e-12) above a variant's height still takes it.
  GlyphRun exact = GlyphRun::stretchVertical(drawing(), tables(), U'(', heights[1].first + 5e-13, size);
  EXPECT_EQ(exact.glyphs.at(0), heights[1].second);
  // Just above it: the next one.
  GlyphRun next = GlyphRun::stretchVertical(drawing(), tables(), U'(', heights[1].first + 1e-3, size);
  EXPECT_EQ(next.glyphs.at(0), heights[2].second);
  // Every run is centred on the math axis.
  for (const GlyphRun* r : {&small, &exact, &next})
    EXPECT_FLOAT_EQ(static_cast<float>(r->shift), static_cast<float>((r->ascent - r->descent) * 0.5 - axis(size)));
}

TEST_F(VglyphFontRuns, VerticalAssemblyBeyondTheLargestVariant) {
  const float size = 20;
  const double tallest = variantHeights(U'(', size).back().first;
  for (double target : {tallest * 1.5, tallest * 3, tallest * 8}) {
    GlyphRun r = GlyphRun::stretchVertical(drawing(), tables(), U'(', target, size);
    EXPECT_GT(r.count, 1) << target;
    EXPECT_EQ(r.orientation, GlyphRun::kVertical);
    EXPECT_DOUBLE_EQ(r.ascent, r.descent);
    EXPECT_GE(r.height(), target - 1e-3) << target;
    EXPECT_FLOAT_EQ(static_cast<float>(r.shift), static_cast<float>(-axis(size)));
    EXPECT_TRUE(std::is_sorted(r.offsets.begin(), r.offsets.end()));
    EXPECT_GT(r.width, 0);
  }
  // The radical sign stretches too.
  GlyphRun root = GlyphRun::stretchVertical(drawing(), tables(), 0x221A, 200, size);
  EXPECT_GT(root.count, 1);
  EXPECT_GE(root.height(), 200 - 1e-3);
}

TEST_F(VglyphFontRuns, VerticalRunOfAGlyphWithoutVariantsDrawsThatGlyph) {
  const float size = 20;
  const uint16_t a = drawing().unicharToGlyph(U'a');
  ASSERT_TRUE(tables().verticalVariants(a).empty());
  GlyphRun r = GlyphRun::stretchVertical(drawing(), tables(), U'a', 100, size);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.glyphs[0], a);  // never .notdef
  EXPECT_GT(r.width, 0);
  // Nothing to draw for no character, but the owner's extent stays.
  GlyphRun none = GlyphRun::stretchVertical(drawing(), tables(), 0, 30, size);
  EXPECT_EQ(none.count, 0);
  EXPECT_DOUBLE_EQ(none.ascent, 15);
  // A target no assembly can sensibly reach falls back to the tallest glyph.
  GlyphRun huge = GlyphRun::stretchVertical(drawing(), tables(), U'(', 1e9, size);
  EXPECT_EQ(huge.count, 1);
  EXPECT_DOUBLE_EQ(huge.ascent, 5e8);
}

TEST_F(VglyphFontRuns, HorizontalRuns) {
  const float size = 20;
  gfx::Font f = drawing();
  f.setSize(size);
  // A glyph without horizontal variants and without assembly is itself.
  const uint16_t a = f.unicharToGlyph(U'a');
  GlyphRun plain = GlyphRun::stretchHorizontal(drawing(), tables(), a, 300, size);
  ASSERT_EQ(plain.count, 1);
  EXPECT_EQ(plain.glyphs[0], a);
  EXPECT_NEAR(plain.width, std::max<double>(f.glyphBounds(a).right, f.glyphAdvance(a)), 1e-6);
  EXPECT_EQ(plain.shift, 0);
  // The overbrace has variants and an assembly.
  const uint16_t brace = f.unicharToGlyph(0x23DE);
  ASSERT_FALSE(tables().horizontalVariants(brace).empty());
  GlyphRun shortBrace = GlyphRun::stretchHorizontal(drawing(), tables(), brace, 1, size);
  EXPECT_EQ(shortBrace.count, 1);
  GlyphRun longBrace = GlyphRun::stretchHorizontal(drawing(), tables(), brace, 400, size);
  EXPECT_GT(longBrace.count, 1);
  EXPECT_NEAR(longBrace.width, 400, 1e-3);
  EXPECT_EQ(longBrace.offsets.front(), 0);
}

TEST(VglyphStixRuns, ArrowWithAssemblyButNoVariantsStretches) {
  if (!std::filesystem::exists(fontFile("STIXMath-Regular.otf")))
    GTEST_SKIP() << "no STIX math font";
  auto stix = SceneMathFont::create(fontFile("STIXMath-Regular.otf"));
  ASSERT_TRUE(stix);
  const uint16_t arrow = stix->drawingFont().unicharToGlyph(0x2192);
  if (!stix->tables().horizontalVariants(arrow).empty() ||
      stix->tables().horizontalAssemblyParts(arrow, 20).empty())
    GTEST_SKIP() << "this STIX has size variants for the arrow";
  GlyphRun r = GlyphRun::stretchHorizontal(stix->drawingFont(), stix->tables(), arrow, 250, 20);
  EXPECT_GT(r.count, 1);
  EXPECT_NEAR(r.width, 250, 1e-3);
  GlyphRun shortArrow = GlyphRun::stretchHorizontal(stix->drawingFont(), stix->tables(), arrow, 1, 20);
  EXPECT_EQ(shortArrow.count, 1);
  EXPECT_EQ(shortArrow.glyphs[0], arrow);
}

TEST_F(VglyphFontRuns, RecordBytes) {
  ViewStateWriter w;
  GlyphRun empty(GlyphRun::kHorizontal, {}, {});
  ASSERT_TRUE(GlyphRun::writeViewState(empty, w, drawing()));
  std::vector<uint8_t> expected{'*', 0};
  expected.resize(2 + 32, 0);
  expected.push_back(0x00);
  expected.push_back('Q');
  EXPECT_EQ(w.data(), expected);

  // Two glyphs of one outline: one 'G', the same id twice.
  ViewStateWriter w2;
  const uint16_t p = drawing().unicharToGlyph(U'(');
  GlyphRun two(GlyphRun::kVertical, {p, p}, {0, 10});
  ASSERT_TRUE(GlyphRun::writeViewState(two, w2, drawing()));
  const auto& d = w2.data();
  ASSERT_GT(d.size(), 2u + 32 + 1 + 8);
  EXPECT_EQ(d[1], 1);
  EXPECT_EQ(d[34], 2);
  EXPECT_EQ(d[35 + 8], 'G');
  EXPECT_EQ(d[d.size() - 3], 'Q');
  EXPECT_EQ(d[d.size() - 2], 0);
  EXPECT_EQ(d[d.size() - 1], 0);

  // A glyph without an outline fails the record.
  ViewStateWriter w3;
  GlyphRun bad(GlyphRun::kVertical, {65000}, {0});
  EXPECT_FALSE(GlyphRun::writeViewState(bad, w3, drawing()));
}

// Draws '(' and the radical sign at several heights and checks that the ink
// of each stands where the run's extents say; the image is left in the
// build folder to be looked at.
TEST_F(VglyphFontRuns, StretchedGlyphsDrawWhereTheirExtentsSay) {
  const float size = 20;
  const double baseline = 300;
  const std::vector<double> targets{12, 24, 40, 80, 160, 320};
  auto surface = gfx::Surface::makeRaster(60 * int(targets.size()) * 2, 600);
  ASSERT_TRUE(surface);
  gfx::Canvas canvas(*surface);
  canvas.clear(0xFFFFFFFF);
  int column = 0;
  for (char32_t c : {U'(', char32_t(0x221A)}) {
    for (double t : targets) {
      GlyphRun r = GlyphRun::stretchVertical(drawing(), tables(), c, t, size);
      const double x = 10 + 60 * column++;
      r.draw(canvas, drawing(), size, TextColor(0, "", 0, 0, 0), x, baseline);
      // Ink rows of this column.
      int top = -1, bottom = -1;
      for (int y = 0; y < surface->height(); ++y)
        for (int px = int(x) - 5; px < int(x) + 50; ++px)
          if ((surface->pixel(px, y) & 0xFF) < 230) {
            if (top < 0)
              top = y;
            bottom = y;
          }
      ASSERT_GE(top, 0) << "nothing drawn for target " << t;
      const double expectTop = baseline + r.shift - r.ascent;
      const double expectBottom = baseline + r.shift + r.descent;
      EXPECT_NEAR(top, expectTop, 2.5) << "target " << t << " char " << uint32_t(c);
      EXPECT_NEAR(bottom, expectBottom, 2.5) << "target " << t << " char " << uint32_t(c);
    }
  }
  surface->writePng(std::string(TQ_BINARY_DIR) + "/vglyph_stretched_glyphs.png");
}

}  // namespace
