#include <gtest/gtest.h>

#include "gfx/FontManager.h"
#include "gfx/Shaper.h"

namespace gfx {
namespace {

Font dejavu(float size) { return Font(Typeface::makeFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), size); }

// Every run starts where the previous one ended.
void expectRunsPlacedInSequence(const ShapedText& t) {
  float pen = 0;
  for (const auto& run : t.runs) {
    ASSERT_EQ(run.glyphs.size(), run.positions.size());
    if (!run.positions.empty() && !run.rightToLeft) {
      EXPECT_NEAR(run.positions.front().x, pen, 0.01);
    }
    pen += run.advance;
  }
  EXPECT_NEAR(t.width, pen, 0.01);
}

TEST(Shaper, FallbackRunsUseTheirOwnFontsAndFollowEachOther) {
  const ShapedText t = Shaper::shape("ab\xE4\xB8\xAD\xE6\x96\x87" "cd", dejavu(20));  // ab中文cd
  ASSERT_EQ(t.runs.size(), 3u);
  EXPECT_EQ(t.runs[0].font.typeface()->familyName(), "DejaVu Sans");
  EXPECT_EQ(t.runs[1].font.typeface()->familyName().rfind("Noto", 0), 0u);
  EXPECT_EQ(t.runs[2].font.typeface()->familyName(), "DejaVu Sans");
  EXPECT_EQ(t.runs[1].glyphs.size(), 2u);
  EXPECT_EQ(t.runs[1].font.size(), 20);
  EXPECT_EQ(t.runs[1].utf8Begin, 2u);
  EXPECT_EQ(t.runs[1].utf8End, 8u);
  for (uint16_t g : t.runs[1].glyphs)
    EXPECT_NE(g, 0);
  expectRunsPlacedInSequence(t);
  EXPECT_NEAR(t.runs[1].advance, 40, 0.5);  // two full-width ideographs

  Path path;
  t.appendPath(path, 0, 0);
  const RectF b = path.tightBounds();
  EXPECT_GT(b.right, t.width - 15);  // "cd" ends near the full width
}

TEST(Shaper, MixedDirectionsComeInVisualOrder) {
  // "abc אבג def": the Hebrew run is right to left in the middle.
  const ShapedText t = Shaper::shape("abc \xD7\x90\xD7\x91\xD7\x92 def", dejavu(20));
  ASSERT_EQ(t.runs.size(), 3u);
  EXPECT_FALSE(t.runs[0].rightToLeft);
  EXPECT_TRUE(t.runs[1].rightToLeft);
  EXPECT_FALSE(t.runs[2].rightToLeft);
  const Font& f = t.runs[1].font;
  // Visual order: gimel, bet, alef from left to right.
  ASSERT_EQ(t.runs[1].glyphs.size(), 3u);
  EXPECT_EQ(t.runs[1].glyphs[0], f.unicharToGlyph(U'\u05D2'));
  EXPECT_EQ(t.runs[1].glyphs[2], f.unicharToGlyph(U'\u05D0'));
  expectRunsPlacedInSequence(t);
  float lastX = -1;
  for (const auto& run : t.runs)
    for (const auto& p : run.positions) {
      EXPECT_GT(p.x, lastX);
      lastX = p.x;
    }
}

TEST(Shaper, ArabicLettersJoin) {
  const Font f = dejavu(20);
  // Joined forms differ from the isolated letters the cmap gives.
  const ShapedText t = Shaper::shape("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", f);  // سلام
  ASSERT_EQ(t.runs.size(), 1u);
  EXPECT_TRUE(t.runs[0].rightToLeft);
  EXPECT_NE(t.runs[0].glyphs.back(), f.unicharToGlyph(U'\u0633'));
}

TEST(Shaper, EmptyAndMalformedText) {
  EXPECT_TRUE(Shaper::shape("", dejavu(10)).empty());
  const ShapedText bad = Shaper::shape("a\xFF" "b", dejavu(10));
  size_t glyphs = 0;
  for (const auto& r : bad.runs)
    glyphs += r.glyphs.size();
  EXPECT_EQ(glyphs, 3u);  // U+FFFD in place of the bad byte
  Font noFallback = dejavu(10);
  Shaper::Options o;
  o.fontFallback = false;
  EXPECT_EQ(Shaper::shape("\xE4\xB8\xAD", noFallback, o).runs.at(0).glyphs.at(0), 0);
}

}  // namespace
}  // namespace gfx
