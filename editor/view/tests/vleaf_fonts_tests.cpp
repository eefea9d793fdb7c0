// The editor's fonts: character classes, function names, math font tables.
#include "TqTestPaths.h"
#include "editor/view/CharacterClass.h"
#include "editor/view/EditorFontSet.h"
#include "editor/view/SceneMathFont.h"

#include "gfx/Font.h"
#include "gfx/FontManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

std::string mathFontFile() { return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf"; }

// An empty result means the family was not matched; TextFontHasEmptyTables asserts against it
// before loading anything.
std::string textFontFile() {
  auto tf = gfx::FontManager::instance().matchFamilyStyle("Times New Roman", gfx::FontStyle::normal());
  return tf ? tf->filePath() : std::string();
}

// Must stand directly in the test body: GTEST_SKIP returns from the function it is expanded in, so
// inside a helper the test itself would run on.
#define REQUIRE_MATH_FONT()                                 \
  if (!std::filesystem::exists(mathFontFile()))             \
  GTEST_SKIP() << "no math font: run tools/setup/install.sh"

// Several cases sit on class borders: U+1D7CB is still class 3 while U+1D7CC falls through to 6,
// and ASCII '+' is 6 while the minus sign U+2212 is 4.
TEST(CharacterClass, FirstMatchingRuleWins) {
  struct Case {
    uint32_t c, cls;
  } cases[] = {
      {'7', 0},     {'Q', 1},     {'q', 2},      {0x03B1, 3},  {0x1D6A8, 3}, {0x1D7CB, 3}, {0x1D7CC, 6},
      {0x2211, 4},  {0x00D7, 4},  {0x00B1, 4},   {0x27C0, 4},  {0x4E2D, 5},  {0x3001, 5},  {0x2E80, 5},
      {'+', 6},     {'(', 6},     {' ', 6},      {0x00E9, 6},  {0x0430, 6},  {0x2212, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(characterClass(c.c), c.cls) << std::hex << c.c;
}

TEST(EditorFontSet, FunctionNamesAndTrie) {
  // Empty paths are enough here, because the names and the trie do not depend on any font file.
  const EditorFontSet set("", "", "", "");
  EXPECT_EQ(set.functionNames().size(), 52u);
  for (const char16_t* name : {u"lm", u"Im", u"Pr", u"Re", u"sin", u"sinh", u"liminf"})
    EXPECT_TRUE(set.isFunctionName(name));
  // Names match whole and by exact case: "si" is only the start of a name, and "IM" is not "Im".
  for (const char16_t* name : {u"Sin", u"si", u"IM", u""})
    EXPECT_FALSE(set.isFunctionName(name));
  EXPECT_EQ(set.longestFunctionNameLength(), 6);

  auto trie = set.functionNameTrie();
  // The empty prefix leads to the node itself, so a search can start from any node.
  EXPECT_EQ(trie->find(u""), trie);
  struct Case {
    const char16_t* prefix;
    bool node;
  } cases[] = {{u"s", true},  {u"sin", true}, {u"sinh", true}, {u"sinhx", false}, {u"l", true}, {u"lm", true},
               {u"I", true},  {u"Im", true},  {u"Ix", false},  {u"x", false},     {u"arcc", true}};
  // A node only says that some name runs through this prefix. Whether the prefix is itself a name
  // is a question for isFunctionName, which refuses "si" above although the trie passes through
  // it.
  for (const auto& c : cases)
    EXPECT_EQ(trie->find(c.prefix) != nullptr, c.node);
  // "sin" continues to "sinh"; "sinh" ends there.
  EXPECT_FALSE(trie->find(u"sin")->children().empty());
  EXPECT_TRUE(trie->find(u"sinh")->children().empty());
  // find works relative to its node, so going on letter by letter must end at the very node that
  // one search from the root reaches.
  EXPECT_EQ(trie->find(u"si")->find(u"n"), trie->find(u"sin"));
}

TEST(EditorFontSet, FontsByClassAndSharedCopies) {
  REQUIRE_MATH_FONT();
  const std::string text = textFontFile();
  EditorFontSet set(text, text, "/no/such/cjk.otf", mathFontFile());
  EXPECT_TRUE(set.uprightFont()->typeface());
  EXPECT_FALSE(set.cjkFont()->typeface());  // a missing file: no typeface, no failure
  EXPECT_EQ(set.fontForClass(0), set.uprightFont());
  for (uint32_t c : {1u, 2u, 3u})
    EXPECT_EQ(set.fontForClass(c), set.italicFont());
  for (uint32_t c : {4u, 6u})
    EXPECT_EQ(set.fontForClass(c), set.mathFont());
  // 5 is the class of CJK characters; 7 and 100 are not among the classes expected of
  // characterClass above, and such numbers end at the CJK font too.
  for (uint32_t c : {5u, 7u, 100u})
    EXPECT_EQ(set.fontForClass(c), set.cjkFont());
  EXPECT_EQ(set.mathFont()->size(), 12);

  // Copies share their trie and fonts by pointer. Giving the copy another math font must replace
  // the pointer in the copy alone, never alter the shared font, or the original set would change
  // with it.
  EditorFontSet copy = set;
  EXPECT_EQ(copy.functionNameTrie(), set.functionNameTrie());
  copy.setMathFontPath(text);
  EXPECT_EQ(copy.mathFontPath(), text);
  EXPECT_EQ(set.mathFontPath(), mathFontFile());
  EXPECT_NE(copy.mathFont(), set.mathFont());
  EXPECT_EQ(set.mathFont()->typeface()->filePath(), mathFontFile());
  EXPECT_EQ(copy.uprightFont(), set.uprightFont());
}

TEST(MathFontTables, DefaultMathFont) {
  REQUIRE_MATH_FONT();
  MathFontTables t;
  ASSERT_TRUE(t.load(mathFontFile()));
  EXPECT_EQ(t.constants().size(), 58u);
  // The valid indices are 0 to 57; 58, the first one past the end, must be refused rather than
  // read.
  for (int i = 0; i < 58; ++i) {
    int32_t v = 0;
    EXPECT_TRUE(t.mathConstant(uint8_t(i), v)) << i;
  }
  int32_t value = 0;
  EXPECT_FALSE(t.mathConstant(58, value));
  ASSERT_TRUE(t.mathConstant(5, value));  // axis height: positive, below the em
  EXPECT_GT(value, 0);
  EXPECT_LT(value, t.unitsPerEm());
  EXPECT_EQ(t.unitsPerEm(), 1000);

  for (uint32_t c : {uint32_t('('), uint32_t(0x221A)}) {
    uint16_t g = 0;
    ASSERT_TRUE(t.glyphIndex(c, g));
    EXPECT_GE(t.verticalVariants(g).size(), 2u) << c;
    // Lengths grow linearly with the size passed in. At a size equal to the em the factor is 1, so
    // these are the font's own design units, and half that size must halve each length. The loop
    // below indexes both lists together, so the number of parts must not depend on the size.
    const auto parts = t.verticalAssemblyParts(g, float(t.unitsPerEm()));
    ASSERT_GE(parts.size(), 2u) << c;
    // In the OpenType MATH table the part flag marks an extender, the piece that may be repeated
    // to reach a wanted height.
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const GlyphPart& p) { return p.flags != 0; }));
    const auto half = t.verticalAssemblyParts(g, t.unitsPerEm() / 2.0f);
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_DOUBLE_EQ(half[i].fullAdvance * 2, parts[i].fullAdvance);
      EXPECT_DOUBLE_EQ(half[i].startConnectorLength * 2, parts[i].startConnectorLength);
    }
    // These glyphs are built up only vertically; asking for the other direction gives an empty
    // list, not an error.
    EXPECT_TRUE(t.horizontalAssemblyParts(g, 10).empty());
  }
  std::string name;
  // Italic corrections and accent positions are looked up by glyph name, so a character has to be
  // turned into its glyph's name first.
  ASSERT_TRUE(t.glyphNameOfCharacter('(', name));
  EXPECT_EQ(name, "parenleft");
  uint16_t g = 0;
  ASSERT_TRUE(t.glyphIndex(0x2192, g));  // a right arrow stretches sideways
  EXPECT_FALSE(t.horizontalVariants(g).empty());
  // A character the font does not cover is reported by the return value.
  EXPECT_FALSE(t.glyphIndex(0x4E2D, g));

  // An italic f leans over its advance; a name without a correction is absent.
  ASSERT_TRUE(t.glyphNameOfCharacter(0x1D453, name));
  EXPECT_TRUE(t.italicsCorrection(name, value));
  EXPECT_GT(value, 0);
  EXPECT_FALSE(t.italicsCorrection("parenleft", value));
  EXPECT_TRUE(t.topAccentAttachment("parenleft", value));
}

// Every math font the set-up puts in the product's font folder can serve.
TEST(MathFontTables, EveryOfferedMathFontHasMathData) {
  REQUIRE_MATH_FONT();
  int fonts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(mathFontFile()).parent_path())) {
    if (entry.path().extension() != ".otf")
      continue;
    ++fonts;
    const auto font = SceneMathFont::create(entry.path().string());
    ASSERT_TRUE(font) << entry.path();
    EXPECT_EQ(font->tables().constants().size(), 58u) << entry.path();
    uint16_t g = 0;
    ASSERT_TRUE(font->tables().glyphIndex('(', g));
    EXPECT_FALSE(font->tables().verticalVariants(g).empty()) << entry.path();
  }
  // Without this count a folder with no .otf file would pass, as the loop would check nothing.
  EXPECT_GE(fonts, 2);
}

TEST(MathFontTables, TextFontHasEmptyTables) {
  const std::string text = textFontFile();
  ASSERT_FALSE(text.empty());
  MathFontTables t;
  // Loading succeeds for a font without math data: the face is open, so the em and the character
  // lookup work, and only the math queries come back empty.
  EXPECT_TRUE(t.load(text));
  EXPECT_TRUE(t.constants().empty());
  int32_t v = 0;
  EXPECT_FALSE(t.mathConstant(5, v));
  EXPECT_EQ(t.unitsPerEm(), 2048);  // Tinos
  uint16_t g = 0;
  EXPECT_TRUE(t.glyphIndex('(', g));
  EXPECT_TRUE(t.verticalVariants(g).empty());
  EXPECT_TRUE(t.verticalAssemblyParts(g, 12).empty());
}

TEST(MathFontTables, MissingOrBrokenFileIsFaceless) {
  const std::string notAFont = std::string(TQ_SOURCE_DIR) + "/editor/view/CMakeLists.txt";
  // A path that does not exist and a file that exists but is no font must both end in the same
  // faceless state.
  for (const std::string& path : {std::string("/no/such/font.otf"), notAFont}) {
    MathFontTables t;
    EXPECT_FALSE(t.load(path));
    EXPECT_FALSE(t.hasFace());
    EXPECT_EQ(t.unitsPerEm(), 0);
    // The em is 0 without a face, so scale has to answer 0 instead of dividing by it.
    EXPECT_EQ(t.scale(12), 0);
    EXPECT_TRUE(t.constants().empty());
    uint16_t g = 0;
    std::string name;
    EXPECT_FALSE(t.glyphIndex('(', g));
    EXPECT_FALSE(t.glyphName(1, name));
    EXPECT_FALSE(t.glyphNameOfCharacter('(', name));

    // The scene's math font of such a file is built but unusable.
    const SceneMathFont font(path);
    EXPECT_FALSE(font.usable());
    EXPECT_FALSE(font.drawingFont().typeface());
    // The constructor leaves an object that must be asked for usable(); create turns the same
    // failure into a null pointer.
    EXPECT_EQ(SceneMathFont::create(path), nullptr);
  }
}

TEST(SceneMathFont, FreeTypeThatDoesNotStart) {
  // The starter stands in for FreeType's own start, where any result other than 0 is an error.
  MathFontTables::setFreeTypeStarterForTesting([](FT_LibraryRec_**) { return 1; });
  EXPECT_THROW({ MathFontTables tables; }, std::runtime_error);
  EXPECT_EQ(SceneMathFont::create(mathFontFile()), nullptr);  // no scene, nothing thrown
  // The starter is static, so if it stayed set, later tests in this process would fail to build
  // their tables too. The checks before this line are EXPECTs, which carry on after a failure, so
  // the reset is reached.
  MathFontTables::setFreeTypeStarterForTesting(nullptr);
  MathFontTables tables;
  EXPECT_FALSE(tables.hasFace());
}

TEST(SceneMathFont, FontsAtEighteenPoints) {
  REQUIRE_MATH_FONT();
  const auto font = SceneMathFont::create(mathFontFile());
  ASSERT_TRUE(font);
  EXPECT_EQ(font->fontPath(), mathFontFile());
  EXPECT_EQ(font->drawingFont().size(), 18);
  EXPECT_EQ(font->drawingFont().typeface()->filePath(), mathFontFile());
  EXPECT_EQ(font->textFont().size(), 18);
  ASSERT_TRUE(font->textFont().typeface());
  EXPECT_EQ(font->textFont().typeface()->filePath(), textFontFile());
  EXPECT_EQ(font->tables().constants().size(), 58u);
}

}  // namespace
