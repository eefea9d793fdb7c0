/*
 * Checks font lookup, glyph data and text shaping against fonts installed on the test machine. The
 * FontManager cases go from a family name and style to a shared Typeface, then test the style
 * ranking on a made-up face list without any font files. The Typeface cases read one DejaVu file
 * in em units, and the Font cases scale, stretch and slant the same outlines. The last case takes
 * a Type 1 face through Shaper and back out as a Path. ASSERT guards come before a pointer is
 * dereferenced or a run is indexed, so a missing face ends that test instead of crashing it.
 */
#include <gtest/gtest.h>

#include "gfx/Font.h"
#include "gfx/FontManager.h"
#include "gfx/Shaper.h"

namespace gfx {
namespace {

// Expected names are prefixes, so "Noto Sans CJK" also accepts a regional variant whose name goes
// on after it. A family that is not installed, or an empty name, must give null rather than the
// default face.
TEST(FontManager, FamiliesResolveToInstalledFacesOrNothing) {
  auto& fm = FontManager::instance();
  struct Case {
    const char* family;
    const char* expectedPrefix;  // nullptr: not installed
  } cases[] = {
      {"DejaVu Sans", "DejaVu Sans"},
      {"dejavu sans", "DejaVu Sans"},
      {"Times New Roman", "Tinos"},
      {"Arial", "Arimo"},
      {"Microsoft YaHei", "Noto Sans CJK"},
      {"SimSun", "Noto Serif CJK"},
      {"Courier New", "Cousine"},
      {"Menlo", "DejaVu Sans Mono"},
      {"No Such Family 42", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto tf = fm.matchFamilyStyle(c.family, FontStyle::normal());
    if (c.expectedPrefix == nullptr) {
      EXPECT_EQ(tf, nullptr) << c.family;
    } else {
      ASSERT_NE(tf, nullptr) << c.family;
      // rfind with start position 0 can match only at the beginning, so a result of 0 means the
      // name starts with the prefix.
      EXPECT_EQ(tf->familyName().rfind(c.expectedPrefix, 0), 0u) << c.family << " -> " << tf->familyName();
    }
  }
  ASSERT_NE(fm.defaultTypeface(), nullptr);
  // The same face is shared, with one id.
  EXPECT_EQ(fm.matchFamilyStyle("Times New Roman", {}), fm.matchFamilyStyle("Tinos", {}));
}

// Real bold and italic faces must be chosen here, so the tests read the face's own weight and
// slant.
TEST(FontManager, StylesPickTheMatchingFace) {
  auto& fm = FontManager::instance();
  auto bold = fm.matchFamilyStyle("Times New Roman", FontStyle::bold());
  auto italic = fm.matchFamilyStyle("Times New Roman", FontStyle::italic());
  auto both = fm.matchFamilyStyle("Times New Roman", FontStyle::boldItalic());
  ASSERT_TRUE(bold && italic && both);
  EXPECT_EQ(bold->style().weight, 700);
  EXPECT_EQ(bold->style().slant, Slant::Upright);
  EXPECT_EQ(italic->style().weight, 400);
  EXPECT_EQ(italic->style().slant, Slant::Italic);
  EXPECT_EQ(both->style(), FontStyle::boldItalic());
  // Between the faces, the CSS rules decide: above 500, heavier first.
  auto semibold = fm.matchFamilyStyle("Times New Roman", {550, 5, Slant::Upright});
  ASSERT_NE(semibold, nullptr);
  EXPECT_EQ(semibold->style().weight, 700);
  // Asking for 550 lands on the true 700 face, so no artificial emboldening may be laid over it.
  EXPECT_FALSE(semibold->syntheticBold());
  // 500 is still in the 400..500 band: with no 500 face the search goes lighter, to 400, and must
  // return the very object held in italic.
  auto medium = fm.matchFamilyStyle("Times New Roman", {500, 5, Slant::Italic});
  ASSERT_NE(medium, nullptr);
  EXPECT_EQ(medium, italic);
  const auto styles = fm.familyStyles("Times New Roman");
  EXPECT_GE(styles.size(), 4u);
}

// Width is compared first, then slant, then weight. A wanted width of 4 therefore takes the face
// of width 3 at index 4, although four others match its slant at width 5.
TEST(FontManager, ClosestStyleFollowsWidthSlantWeightOrder) {
  const std::vector<FontStyle> faces = {
      {400, 5, Slant::Upright}, {700, 5, Slant::Upright}, {300, 5, Slant::Upright},
      {400, 5, Slant::Italic},  {400, 3, Slant::Upright}, {900, 5, Slant::Oblique},
  };
  struct Case {
    FontStyle wanted;
    int expected;
  } cases[] = {
      {{400, 5, Slant::Upright}, 0},
      {{600, 5, Slant::Upright}, 1},  // above 500: heavier first
      {{450, 5, Slant::Upright}, 0},  // 400..500: up to 500, then lighter
      {{350, 5, Slant::Upright}, 2},  // below 400: lighter first
      {{700, 5, Slant::Italic}, 3},   // slant beats weight
      {{400, 5, Slant::Oblique}, 5},
      {{400, 4, Slant::Upright}, 4},  // condensed wanted: narrower first
  };
  for (const auto& c : cases)
    EXPECT_EQ(closestStyle(faces, c.wanted), c.expected) << c.wanted.weight;
  // An empty list gives -1, so the result has to be checked before it is used as an index.
  EXPECT_EQ(closestStyle({}, FontStyle{}), -1);
}

TEST(FontManager, FallbackFindsAFaceWithTheCharacter) {
  auto& fm = FontManager::instance();
  // DejaVu Sans has no glyph for this ideograph, so the search has to leave the requested family.
  auto cjk = fm.fallbackForCharacter("DejaVu Sans", {}, {"zh-CN"}, U'\u4E2D');
  ASSERT_NE(cjk, nullptr);
  EXPECT_NE(cjk->glyphForChar(U'\u4E2D'), 0);
  EXPECT_EQ(fm.fallbackForCharacter("DejaVu Sans", {}, {}, 0xFFFF), nullptr);  // a noncharacter: no font maps it (some math fonts fill private use)
}

TEST(Typeface, ReadsFacesAndRejectsOtherFiles) {
  EXPECT_EQ(Typeface::makeFromFile("/nonexistent.ttf"), nullptr);
  EXPECT_EQ(Typeface::makeFromFile("/etc/hostname"), nullptr);
  auto tf = Typeface::makeFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_NE(tf, nullptr);
  EXPECT_EQ(tf->familyName(), "DejaVu Sans");
  // Loading the same path twice must give the same object: the comparison is of pointers, not of
  // contents.
  EXPECT_EQ(tf, Typeface::makeFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  EXPECT_NE(tf->hbFont(), nullptr);
  // Glyph 0 stands for a missing character, hence the check before its bounds are read.
  const uint16_t h = tf->glyphForChar('H');
  ASSERT_NE(h, 0);
  const RectF b = tf->glyphBounds(h);
  EXPECT_NEAR(b.top, -0.729, 0.01);  // cap height in em, y down
  EXPECT_NEAR(b.bottom, 0, 0.001);
  EXPECT_GT(tf->glyphAdvance(h), 0.6f);
  // A space has a glyph but no outline, and 60000 is past the face's last glyph; both give a null
  // path.
  EXPECT_EQ(tf->glyphPath(tf->glyphForChar(' ')), nullptr);
  EXPECT_EQ(tf->glyphPath(60000), nullptr);
  // With y pointing down from the baseline, ascent is negative and descent positive.
  EXPECT_LT(tf->metrics().ascent, 0);
  EXPECT_GT(tf->metrics().descent, 0);
}

TEST(Font, SizeScaleAndSkewApplyToOutlines) {
  Font f(Typeface::makeFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 100);
  const uint16_t h = f.unicharToGlyph('H');
  const RectF at100 = f.glyphBounds(h);
  // The em value times the size: -0.729 * 100 = -72.9.
  EXPECT_NEAR(at100.top, -72.9, 1);
  f.setScaleX(2);
  EXPECT_NEAR(f.glyphBounds(h).width(), 2 * at100.width(), 0.01);
  f.setScaleX(1);
  f.setSkewX(-0.25f);
  // The slant moves a point by skew * y, so the top of the H shifts by -0.25 * -72.9, about 18
  // units, which clears the margin of 15.
  EXPECT_GT(f.glyphBounds(h).right, at100.right + 15);  // leans right
  // A negative size is clamped to 0.
  f.setSize(-4);
  EXPECT_EQ(f.size(), 0);
  Font none;
  EXPECT_NE(none.unicharToGlyph('a'), 0);  // default typeface
  // Glyph lookup falls back to the default face, yet typeface() still reports that none was set.
  EXPECT_EQ(none.typeface(), nullptr);
  RectF ink;
  Font sized(none.typefaceOrDefault(), 20);
  EXPECT_GT(sized.measureText("abc", &ink), 20);
  EXPECT_FALSE(ink.isEmpty());
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(Typeface, Type1FacesShapeAndOutlineWithoutHarfBuzz) {
  const char* path = "/usr/share/texlive/texmf-dist/fonts/type1/public/amsfonts/cm/cmr10.pfb";
  auto tf = Typeface::makeFromFile(path);
  // These fonts come with TeX and are optional, so their absence skips the test instead of failing
  // it.
  if (!tf)
    GTEST_SKIP() << "no TeX Type 1 fonts installed";
  // Without a HarfBuzz font the shaper still has to deliver glyphs and advances for this face.
  EXPECT_EQ(tf->hbFont(), nullptr);
  const Font f(tf, 10);
  const ShapedText t = Shaper::shape("Ab", f);
  ASSERT_EQ(t.runs.size(), 1u);
  ASSERT_EQ(t.runs[0].glyphs.size(), 2u);
  EXPECT_NE(t.runs[0].glyphs[0], 0);
  // At size 10 the advance is 0.75 * 10 = 7.5, so the second glyph must start beyond 6.
  EXPECT_GT(t.runs[0].positions[1].x, 6);  // after the A's advance (0.75 em)
  Path p;
  t.appendPath(p, 0, 0);
  EXPECT_NEAR(p.tightBounds().top, -7.16, 0.05);  // the apex of the A
}

}  // namespace
}  // namespace gfx
