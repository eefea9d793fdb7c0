// A Text's laid-out line: fonts per fragment, italic-correction room, ink
// extents and the cluster maps of the caret.
#include "TqTestPaths.h"
#include "editor/view/AttributeString.h"
#include "editor/view/CharacterClass.h"
#include "editor/view/EditorFontSet.h"
#include "editor/view/ItalicCorrection.h"
#include "editor/view/ItalicCorrectionPlaceholder.h"
#include "editor/view/TypographySettings.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"
#include "gfx/para/ParagraphImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Builds short lines from attributed fragments and reads back their runs, clusters, caret
// positions and ink extents. The fixture makes an EditorFontSet from matched system fonts and the
// math font file, and skips its tests when that file is missing. Its helpers give each character
// the font of its class, append it as a fragment and call build() before anything is measured.
// Expected extents are computed from gfx::Font metrics at size 12, not stored as numbers. The last
// two tests do without the fixture and check italic detection, the correction and its placeholder
// by themselves.
std::string mathFontFile() { return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf"; }

// Gives an empty path when no typeface matches, so the font set is still constructed.
std::string fileOf(const char* family, gfx::FontStyle style) {
  auto tf = gfx::FontManager::instance().matchFamilyStyle(family, style);
  return tf ? tf->filePath() : std::string();
}

class AttributeStringTest : public testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(mathFontFile()))
      GTEST_SKIP() << "no math font: run tools/setup/install.sh";
    fonts_ = std::make_unique<EditorFontSet>(fileOf("Times New Roman", gfx::FontStyle::normal()),
                                             fileOf("Times New Roman", gfx::FontStyle::italic()),
                                             fileOf("Noto Sans CJK SC", gfx::FontStyle::normal()), mathFontFile());
  }

  // One fragment per character with the font of its class, as a Text lays out.
  TextAttribute attributeFor(char16_t c) const {
    TextAttribute a;
    a.font = fonts_->fontForClass(c == u' ' ? 2 : characterClass(c));
    a.hasFont = true;
    // A size is required: without one italicCorrection() gives 0, and the italic fragments would
    // reserve no room.
    a.setSizeInfo(SizeInfo{});
    return a;
  }
  AttributeString lineOf(const std::u16string& text) const {
    AttributeString s;
    // Splits by UTF-16 unit, so the text must stay free of surrogate pairs; a combining mark would
    // also land in a fragment of its own, which is why the cluster test appends by hand.
    for (char16_t c : text)
      s.append(std::u16string(1, c), attributeFor(c));
    s.build(typography_);
    return s;
  }
  // The typeface file of the run that draws a UTF-16 unit.
  static std::string fileAt(const AttributeString& s, size_t unit) {
    // The runs are reached through the concrete paragraph class, so the line must have been built
    // first.
    const auto* impl = dynamic_cast<const gfx::para::ParagraphImpl*>(s.paragraph());
    for (const auto& run : impl->runs())
      if (run.textRange().contains(unit) && run.font().typeface())
        return run.font().typeface()->filePath();
    // Reached when no run with a typeface covers the unit.
    return {};
  }

  std::unique_ptr<EditorFontSet> fonts_;
  TypographySettings typography_;
};

TEST_F(AttributeStringTest, EachCharacterDrawnWithItsClassFont) {
  const std::u16string text = u"f(x)=2x+1\u2212\u4E2D";
  const AttributeString s = lineOf(text);
  ASSERT_TRUE(s.paragraph());
  struct Case {
    char16_t c;
    std::string file;
  } cases[] = {{u'f', fonts_->italicFont()->typeface()->filePath()},
               {u'(', mathFontFile()},
               {u'=', mathFontFile()},
               {u'2', fonts_->uprightFont()->typeface()->filePath()},
               {u'+', mathFontFile()},
               {u'\u2212', mathFontFile()},
               {u'\u4E2D', fonts_->cjkFont()->typeface()->filePath()}};
  for (const auto& c : cases) {
    // Units shift by one after each italic fragment's placeholder.
    size_t unit = 0;
    // Turns a character index into a paragraph unit. For '(' at index 1 the loop adds 2 for the f,
    // one for the letter and one for its placeholder, so the run is looked up at unit 2. The first
    // occurrence is used, and the character must occur in the text because nothing else ends the
    // loop.
    for (size_t i = 0; text[i] != c.c; ++i)
      unit += 1 + (fontIsItalic(*attributeFor(text[i]).font) && !fontIsItalic(*attributeFor(text[i + 1]).font));
    EXPECT_EQ(fileAt(s, unit), c.file) << char(c.c);
  }
  // Placeholders add units but no clusters, since each belongs to the cluster of the character
  // before it.
  EXPECT_EQ(s.clusterCount(), int32_t(text.size()));
  EXPECT_GT(s.width(), 0);
}

TEST_F(AttributeStringTest, ItalicCorrectionAfterTheLastItalicFragment) {
  struct Case {
    std::u16string text;
    size_t placeholders;
    // True when the line ends in an italic fragment. In "ff" only the second f gets a placeholder,
    // as the first has an italic neighbour; in "f2f" both do, but only the last one is trailing.
    bool trailing;
  } cases[] = {{u"ff", 1, true}, {u"f2", 1, false}, {u"2f", 1, true}, {u"22", 0, false}, {u"f2f", 2, true}};
  for (const auto& c : cases) {
    const AttributeString s = lineOf(c.text);
    EXPECT_EQ(s.placeholders().size(), c.placeholders);
    EXPECT_EQ(s.trailingItalicCorrection() > 0, c.trailing);
    const auto fragments = s.fragments();
    for (size_t i = 0; i < fragments.size(); ++i) {
      const bool italic = fontIsItalic(*fragments[i].attribute.font);
      const bool nextItalic = i + 1 < fragments.size() && fontIsItalic(*fragments[i + 1].attribute.font);
      EXPECT_EQ(fragments[i].italicCorrectionAdded, italic && !nextItalic);
    }
  }
}

TEST_F(AttributeStringTest, ClusterMapsAndCaretPositions) {
  // "f" then an upright "2" then e + combining acute (italic).
  AttributeString s;
  s.append(u"f", attributeFor(u'f'));
  s.append(u"2", attributeFor(u'2'));
  // Letter and accent go into one fragment so that they can form a single cluster.
  s.append(u"e\u0301", attributeFor(u'e'));
  s.build(typography_);
  EXPECT_EQ(s.clusterCount(), 3);
  // The last two numbers are the first and last unit, both inclusive: f and its placeholder take 0
  // and 1, the digit 2, and e, accent and placeholder 3 to 5. That makes six units, so index 6
  // below is the end position.
  EXPECT_EQ(s.clusterRanges().at(0), (AttributeString::ClusterRange{0, 0, 0, 1}));  // f and its correction
  EXPECT_EQ(s.clusterRanges().at(1), (AttributeString::ClusterRange{1, 0, 2, 2}));
  EXPECT_EQ(s.clusterRanges().at(2), (AttributeString::ClusterRange{2, 0, 3, 5}));
  EXPECT_EQ(s.unitToCluster().at(1), 0u);
  EXPECT_EQ(s.unitToCluster().at(5), 2u);
  EXPECT_EQ(s.unitToCluster().at(6), 3u);  // the end

  // A count of 0, a negative start and a start past the last cluster all give 0.
  EXPECT_EQ(s.xAfter(0, 0), 0);
  EXPECT_EQ(s.xAfter(-1, 1), 0);
  EXPECT_EQ(s.xAfter(3, 1), 0);
  const int afterF = s.xAfter(0, 1);
  const int after2 = s.xAfter(0, 2);
  EXPECT_GT(afterF, 0);
  EXPECT_GT(after2, afterF);
  EXPECT_GE(s.xAfter(0, 3), after2);
  // The result is measured from the start of the line, not from the starting cluster: one cluster
  // from 1 ends where two clusters from 0 end.
  EXPECT_EQ(s.xAfter(1, 1), after2);
  // The caret after f lies after its italic correction.
  gfx::Font f = *attributeFor(u'f').font;
  // Must equal the size that a default SizeInfo yields with default typography, or the comparison
  // means nothing.
  f.setSize(12);
  EXPECT_GE(afterF, int(s.leftShift() + f.glyphAdvance(f.unicharToGlyph(U'f'))));
}

TEST_F(AttributeStringTest, InkExtents) {
  const AttributeString x = lineOf(u"x");
  gfx::Font f = *attributeFor(u'x').font;
  f.setSize(12);
  const gfx::RectF ink = f.glyphBounds(f.unicharToGlyph(U'x'));
  // Bounds grow downwards from the baseline, so ink above it has a negative top. A top of -5 gives
  // an ascent of 5.5 with the 1.1 margin.
  EXPECT_NEAR(x.ascent(), -1.1 * ink.top, 1e-3);
  // Ink that ends above the baseline has a negative bottom, and the descent is then held at 0.
  EXPECT_NEAR(x.descent(), std::max(0.0, 1.1 * ink.bottom), 1e-3);
  // Moves the line so that its ink starts at 0: a glyph reaching 1 to the left of its origin gives
  // a shift of 1.
  EXPECT_NEAR(x.leftShift(), -ink.left, 1e-4);

  AttributeString space;
  // Using the digit's upright font keeps a placeholder out of the line, so the width is the
  // space's advance alone, while the missing ink leaves both extents at 0.
  space.append(u" ", attributeFor(u'2'));
  space.build(typography_);
  EXPECT_EQ(space.ascent(), 0);
  EXPECT_EQ(space.descent(), 0);
  gfx::Font upright = *fonts_->uprightFont();
  upright.setSize(12);
  EXPECT_NEAR(space.width(), upright.glyphAdvance(upright.unicharToGlyph(U' ')), 1e-3);

  AttributeString empty;
  empty.build(typography_);
  EXPECT_EQ(empty.clusterCount(), 0);
  EXPECT_TRUE(empty.unitToCluster().empty());

  // An empty italic fragment still reserves its correction: one placeholder
  // unit, no glyph, so no left shift.
  AttributeString onlyPlaceholder;
  onlyPlaceholder.append(u"", attributeFor(u'f'));
  onlyPlaceholder.build(typography_);
  EXPECT_EQ(onlyPlaceholder.placeholders().size(), 1u);
  EXPECT_EQ(onlyPlaceholder.clusterCount(), 1);
  EXPECT_EQ(onlyPlaceholder.leftShift(), 0);
  EXPECT_EQ(onlyPlaceholder.ascent(), 0);
}

TEST(ItalicCorrection, FontsAndOverhang) {
  auto upright = gfx::FontManager::instance().matchFamilyStyle("Times New Roman", gfx::FontStyle::normal());
  auto italic = gfx::FontManager::instance().matchFamilyStyle("Times New Roman", gfx::FontStyle::italic());
  ASSERT_TRUE(upright && italic);
  gfx::Font skewed(upright);
  EXPECT_FALSE(fontIsItalic(skewed));
  // A skew counts as italic even though the typeface itself is upright.
  skewed.setSkewX(-0.25f);
  EXPECT_TRUE(fontIsItalic(skewed));
  EXPECT_TRUE(fontIsItalic(gfx::Font(italic)));
  gfx::Font noTypeface;
  EXPECT_FALSE(fontIsItalic(noTypeface));
  // NaN compares unequal to 0, so it counts as a skew; a check for a negative skew would fail
  // here.
  noTypeface.setSkewX(NAN);
  EXPECT_TRUE(fontIsItalic(noTypeface));

  const TypographySettings typography;
  TextAttribute a;
  a.font = std::make_shared<gfx::Font>(italic);
  a.hasFont = true;
  EXPECT_EQ(italicCorrection(typography, u"f", a), 0);  // no size
  a.setSizeInfo(SizeInfo{});
  EXPECT_GT(italicCorrection(typography, u"af", a), 0);  // the last character counts
  EXPECT_EQ(italicCorrection(typography, u"", a), 0);
  // The same letter and size in an upright font needs no room.
  a.font = std::make_shared<gfx::Font>(upright);
  EXPECT_EQ(italicCorrection(typography, u"f", a), 0);
}

TEST(ItalicCorrectionPlaceholder, TakesRoomOnly) {
  ItalicCorrectionPlaceholder p({0, 0, 2.5, 0});
  EXPECT_EQ(p.ascent(), 0);
  // The frame is x, y, width and height. The whole height of 4 becomes ascent and none becomes
  // descent, whatever the y of -3.
  p.setFrame({10, -3, 2.5, 4});
  EXPECT_EQ(p.position(), (AttributeStringInternalPlaceholder::Position{10, -3}));
  EXPECT_EQ(p.ascent(), 4);
  EXPECT_EQ(p.descent(), 0);
  // The placeholder is itself the correction, so it must not ask for another one.
  EXPECT_EQ(p.italicCorrection(), 0);
  EXPECT_TRUE(p.isInline());
}

}  // namespace
