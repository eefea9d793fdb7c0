// The view-state writer and its text block: compact integers, cached state
// records, the outline registry and glyph names.
#include "TqTestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/view/MathFontTables.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/TQStream.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"
#include "gfx/FontManager.h"
#include "gfx/Typeface.h"

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes compact(uint64_t v) {
  Bytes out;
  ViewStateWriter::appendCompactUInt(out, v);
  return out;
}

// The little-endian bytes of a double, built apart from the writer.
Bytes doubleBytes(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Bytes out(sizeof bits);
  for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(bits >> (8 * i));
  return out;
}

TEST(ViewStateWriterTest, CompactIntegers) {
  const struct {
    uint64_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0x00, 0xFF, 0x00}},
      {65535, {0xFF, 0x00, 0xFF, 0xFF}},
      {65536, {0xFF, 0x01, 0x00, 0x00, 0x01, 0x00}},
      {0xFFFFFFFFull, {0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
      {1ull << 32, {0xFF, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compact(c.value), c.bytes) << c.value;
}

TEST(ViewStateWriterTest, StateRecordsAreWrittenOnlyOnChange) {
  ViewStateWriter w;
  // The caches start as black RGB, size {Full, 0} and nudges 0, all written.
  w.setColor(TextColor());
  w.flushColor();
  w.setSize(SizeInfo{});
  w.flushSize();
  w.writeNudges(0, 0);
  EXPECT_TRUE(w.data().empty());

  w.setColor(TextColor(0, "", 1000, 0, 0));
  w.flushColor();
  EXPECT_EQ(w.data(), (Bytes{'>', 0xFF, 0x00, 0x00}));

  ViewStateWriter cmyk;
  cmyk.setColor(TextColor(0, "", 0, 1000, 1000, 0));  // CMYK red
  cmyk.flushColor();
  cmyk.setColor(TextColor{0, "", 1000, 0, 0});
  cmyk.flushColor();
  TextColor wrong;
  wrong.channel = {1000, 1000};  // wrong channel count for RGB
  cmyk.setColor(wrong);
  cmyk.flushColor();
  EXPECT_EQ(cmyk.data(), (Bytes{'>', 0xFF, 0x00, 0x00, '>', 0xFF, 0x00, 0x00, '>', 0x00, 0x00, 0x00}));

  ViewStateWriter sizes;
  sizes.setSize(SizeInfo{0, 0, 11.5, true});
  sizes.flushSize();
  sizes.setSize(SizeInfo{0, 0, 11.5, true});
  sizes.flushSize();
  sizes.setSize(SizeInfo{1, -0.5, 0, false});
  sizes.flushSize();
  Bytes expected{'L'};
  for (uint8_t b : doubleBytes(11.5))
    expected.push_back(b);
  expected.push_back('2');
  expected.push_back(1);
  for (uint8_t b : doubleBytes(-0.5))
    expected.push_back(b);
  EXPECT_EQ(sizes.data(), expected);

  ViewStateWriter nudges;
  nudges.writeNudges(3, 0);
  nudges.writeNudges(3, 0);
  nudges.writeNudges(3, -2);
  EXPECT_EQ(nudges.data(), (Bytes{'M', 3, 0, 'F', 0xFE, 0xFF}));
  nudges.flushStateF();  // nothing pending
  EXPECT_EQ(nudges.data().size(), 6u);
}

TEST(ViewStateWriterTest, TextBlockCachesColourAndFontSize) {
  ViewStateWriter w;
  TQStream s(w);
  s.setColor(0, 0, 0);  // black: the block starts with it
  s.setFontSize(12.0f);
  s.flushFontSize();
  s.flushColor();
  s.setFontSize(12.0f + 5e-7f);
  s.flushFontSize();
  s.setFontSize(12.001f);
  s.flushFontSize();
  s.setColor(1000, 0, 0);
  s.flushColor();
  Bytes expected{0x00};
  ViewStateWriter::appendRaw(expected, 12.0f);
  expected.push_back(0x00);
  ViewStateWriter::appendRaw(expected, 12.001f);
  for (uint8_t b : {0x01, 0xFF, 0x00, 0x00})
    expected.push_back(b);
  EXPECT_EQ(s.data(), expected);
  EXPECT_TRUE(w.data().empty());  // nothing reaches the writer before embedding
  s.embedInto(w);
  ASSERT_EQ(w.data().size(), expected.size() + 1);
  EXPECT_EQ(w.data()[0], expected.size());
}

class OutlineRegistry : public ::testing::Test {
protected:
  void SetUp() override {
    tinos = gfx::FontManager::instance().matchFamilyStyle("Tinos", {});
    termes = gfx::FontManager::instance().matchFamilyStyle("TeX Gyre Termes", {});
    if (!tinos)
      GTEST_SKIP() << "Tinos is not installed";
  }
  std::shared_ptr<gfx::Typeface> tinos, termes;
};

TEST_F(OutlineRegistry, AnOutlineIsDefinedOncePerExport) {
  ViewStateWriter w;
  gfx::Font font(tinos, 12);
  const uint16_t x = tinos->glyphForChar('x');
  const uint16_t space = tinos->glyphForChar(' ');

  uint32_t id = 99;
  TQStream first(w);
  ASSERT_TRUE(first.glyphOutlineId(font, x, id));
  EXPECT_EQ(id, 0u);
  ASSERT_TRUE(first.flushOutlines());
  gfx::Path unit;
  ASSERT_TRUE(gfx::Font(tinos, 1).getPath(x, unit));
  const Bytes path = unit.serialize();
  Bytes expected{0x02};
  ViewStateWriter::appendCompactUInt(expected, path.size());
  expected.insert(expected.end(), path.begin(), path.end());
  EXPECT_EQ(first.data(), expected);

  // Another block, another size and the top level: the same id, no new definition.
  TQStream second(w);
  gfx::Font bigger(tinos, 30);
  ASSERT_TRUE(second.glyphOutlineId(bigger, x, id));
  EXPECT_EQ(id, 0u);
  ASSERT_TRUE(second.flushOutlines());
  EXPECT_TRUE(second.data().empty());
  ASSERT_TRUE(w.glyphOutlineId(font, x, id));
  EXPECT_EQ(id, 0u);
  ASSERT_TRUE(w.flushOutlines());
  EXPECT_EQ(w.data(), (Bytes{'Q'}));

  // A space has an empty outline: it registers like any other glyph.
  ASSERT_TRUE(w.glyphOutlineId(font, space, id));
  EXPECT_EQ(id, 1u);
  // A glyph id the font does not have has no outline.
  EXPECT_FALSE(w.glyphOutlineId(font, static_cast<uint16_t>(tinos->glyphCount() + 5), id));
  // No typeface: no outline.
  EXPECT_FALSE(w.glyphOutlineId(gfx::Font(nullptr, 12), x, id));

  if (termes) {
    // The same glyph id in another typeface is another outline.
    ASSERT_TRUE(w.glyphOutlineId(gfx::Font(termes, 12), x, id));
    EXPECT_EQ(id, 2u);
  }
}

TEST(ViewStateWriterTest, GlyphNamesAreWrittenOncePerExport) {
  const std::string file = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
  if (!std::filesystem::exists(file))
    GTEST_SKIP() << "no math font";
  auto font = SceneMathFont::create(file);
  ASSERT_TRUE(font);
  int32_t integral = 0;
  ASSERT_TRUE(font->tables().italicsCorrection("integral", integral));

  ViewStateWriter w;
  ASSERT_TRUE(w.writeGlyphName("integral", font->tables()));
  ASSERT_TRUE(w.writeGlyphName("integral", font->tables()));
  Bytes expected{'O', 8, 'i', 'n', 't', 'e', 'g', 'r', 'a', 'l'};
  ViewStateWriter::appendRaw(expected, static_cast<int16_t>(integral));
  EXPECT_EQ(w.data(), expected);

  // The summation sign has no italics correction in any packaged math font:
  // it is written with 0 rather than failing the export.
  int32_t none = 0;
  EXPECT_FALSE(font->tables().italicsCorrection("summation", none));
  ViewStateWriter sum;
  ASSERT_TRUE(sum.writeGlyphName("summation", font->tables()));
  EXPECT_EQ(sum.data().back(), 0);
  EXPECT_EQ(sum.data()[sum.data().size() - 2], 0);

  ViewStateWriter next;  // a new export writes the name again
  ASSERT_TRUE(next.writeGlyphName("integral", font->tables()));
  EXPECT_EQ(next.data(), expected);
}

}  // namespace
