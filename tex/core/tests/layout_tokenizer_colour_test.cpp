/*
 * Pins down how option strings and colour specifications are read, mainly through their edge
 * cases. The tokenizer cases cover empty tokens and exhausted input, the option cases cover
 * trimming, repeated keys and malformed entries, and the colour cases run a table of strings
 * through the parser and compare packed ARGB values.
 */
#include <gtest/gtest.h>

#include "tex/core/colour/ColorTable.h"
#include "tex/core/tokenizer/KeyValueOptions.h"
#include "tex/core/tokenizer/StringTokenizer.h"

using tex::StringTokenizer;

TEST(StringTokenizer, SkipsEmptyTokensAndCountsReturnedDelimiters) {
  StringTokenizer plain("a,,b", ",", false);
  EXPECT_EQ(plain.countTokens(), 2);
  EXPECT_EQ(plain.nextToken(), "a");
  EXPECT_EQ(plain.nextToken(), "b");
  // Reading past the end gives an empty string and is not an error, so callers need the count to
  // know when to stop.
  EXPECT_EQ(plain.nextToken(), "");
  EXPECT_EQ(plain.countTokens(), 0);

  StringTokenizer withDelims("a,,b", ",", true);
  // Returned delimiters count as tokens: a, comma, comma, b makes four. The fifth read below is
  // past the end.
  EXPECT_EQ(withDelims.countTokens(), 4);
  for (const char* expected : {"a", ",", ",", "b", ""}) EXPECT_EQ(withDelims.nextToken(), expected);

  // The second argument is a set of single characters, not one separator string.
  StringTokenizer onlyDelims(";;,", ";,", false);
  EXPECT_EQ(onlyDelims.countTokens(), 0);
  EXPECT_EQ(onlyDelims.nextToken(), "");

  StringTokenizer noDelims("a b", "", false);
  EXPECT_EQ(noDelims.countTokens(), 1);
  EXPECT_EQ(noDelims.nextToken(), "a b");
}

TEST(KeyValueOptions, ParsesTrimsAndIgnoresMalformedEntries) {
  using Map = std::map<std::string, std::string>;
  EXPECT_EQ(tex::parseKeyValueOptions(""), Map{});
  EXPECT_EQ(tex::parseKeyValueOptions("  origin  =  c  "), (Map{{"origin", "c"}}));
  EXPECT_EQ(tex::parseKeyValueOptions("a=1,a=2"), (Map{{"a", "2"}}));
  EXPECT_EQ(tex::parseKeyValueOptions("x"), (Map{{"x", ""}}));
  EXPECT_EQ(tex::parseKeyValueOptions("x="), (Map{{"x", ""}}));
  // The first entry splits into a, b and c, which is not a key and a value, so only d survives.
  EXPECT_EQ(tex::parseKeyValueOptions("a=b=c, d=e"), (Map{{"d", "e"}}));
  // Semicolons do not separate options: one token with two "=" is ignored.
  EXPECT_EQ(tex::parseKeyValueOptions("a=1;b=2"), Map{});
}

TEST(Colours, TableHasEveryNameOnceWithFirstValueKept) {
  tex::ColorTable table;
  EXPECT_EQ(table.colors.size(), 68u);
  EXPECT_EQ(table.colors.at("magenta"), 0xFFFF00FFu);
  EXPECT_EQ(table.colors.at("salmon"), tex::cmykToArgb(0, 0.53f, 0.38f, 0));
  EXPECT_EQ(table.colors.at("gray"), 0xFF7F7F7Fu);
}

TEST(Colours, SpecificationsInEveryForm) {
  tex::ColorTable table;
  struct Case {
    const char* spec;
    uint32_t argb;
  };
  // The number of components and the decimal point decide the reading. "1,0,0" means bytes and
  // gives red 01, while "1.0,0,0" means fractions and gives red FF. Values out of range are
  // clamped, as with 300 and -5, and 0.5 becomes 127 (7F) because 127.5 is cut off.
  const Case cases[] = {
      {"", 0xFF000000u},
      {"  Red ", 0xFFFF0000u},
      {"RED", 0xFFFF0000u},
      {"#00FF00", 0xFF00FF00u},
      {"#80FF0000", 0x80FF0000u},
      {"#F00", 0xFF000000u},
      {"00FF00", 0xFF00FF00u},
      {"0.5", 0xFF7F7F7Fu},
      {"1.5", 0xFFFFFFFFu},
      {"0.0", 0xFF000000u},
      {"255,0,0", 0xFFFF0000u},
      {"300,-5,0", 0xFFFF0000u},
      {"1,0,0", 0xFF010000u},
      {"1.0,0,0", 0xFFFF0000u},
      {"0.5, 0.5 ,1", 0xFF7F7FFFu},
      {"0,0,0", 0xFF000000u},
      {"0,1,1,0", 0xFFFF0000u},
      {"1,2", 0xFF000000u},
      {"0;1;1", 0xFF000000u},  // no comma: read as hexadecimal "#0;1;1", length 6
      {"0,0,0,0", 0xFF000000u},
  };
  for (const auto& c : cases) EXPECT_EQ(tex::parseColor(table, c.spec), c.argb) << c.spec;
}

TEST(Colours, DefinedNamesAreFound) {
  tex::ColorTable table;
  // The key is stored in lower case and looked up as "Mine", so a name defined here has to be
  // lower case to be found.
  table.colors["mine"] = 0xFF123456u;
  EXPECT_EQ(tex::parseColor(table, "Mine"), 0xFF123456u);
}
