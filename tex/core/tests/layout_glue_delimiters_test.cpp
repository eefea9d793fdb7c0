/*
 * Checks the spacing between atoms, delimiters that grow to a requested height and arrows that
 * stretch to a requested width, all against the exact metrics of FakeTeXFont. A delimiter first
 * walks the chain of larger glyphs and is stacked from pieces when the chain is too short; an
 * arrow is lengthened with minus signs and kerns. The builders report failure through an error
 * flag and a null result, so tests use a new Fixture where an earlier failure would have left the
 * flag set.
 */
#include <gtest/gtest.h>

#include "tex/core/env/Environment.h"
#include "tex/core/glue/Arrows.h"
#include "tex/core/glue/BinarySearch.h"
#include "tex/core/glue/Delimiters.h"
#include "tex/core/glue/Glue.h"
#include "tex/core/tests/layout_fake_font.h"
#include "tex/core/view/CharView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/decor/ScaleView.h"

using layouttest::FakeTeXFont;

namespace {

constexpr float kMu = 1.0f / 18;  // quad 1 in display and text styles

struct Fixture {
  std::shared_ptr<FakeTeXFont> font = std::make_shared<FakeTeXFont>();
  bool error = false;
  std::string message;

  core::Environment env(uint8_t style = 0) { return core::Environment(style, font); }
};

}  // namespace

TEST(Glue, InterAtomSpacingByStyle) {
  Fixture f;
  auto text = f.env(2);
  auto medium = tex::createGlue(nullptr, tex::kAtomOrd, tex::kAtomBin, text, f.error, f.message);
  ASSERT_TRUE(medium);
  // An ordinary atom next to a binary one gets TeX's medium space, 4mu plus 2mu minus 4mu, so the
  // width is 4 / 18 = 0.222.
  EXPECT_FLOAT_EQ(medium->width, 4 * kMu);
  EXPECT_FLOAT_EQ(medium->shrink, 4 * kMu);
  EXPECT_FLOAT_EQ(medium->stretch, 2 * kMu);

  auto script = f.env(4);
  // Script style drops this space, yet the result is a glue of width 0 and not null, which is why
  // it can be dereferenced directly.
  EXPECT_EQ(tex::createGlue(nullptr, tex::kAtomOrd, tex::kAtomBin, script, f.error, f.message)->width, 0);

  auto scriptScript = f.env(7);
  // Unlike the medium space, the thin space between two operators remains in the small styles,
  // scaled with the font: 3 * 0.5 / 18 = 0.083.
  EXPECT_FLOAT_EQ(tex::createGlue(nullptr, tex::kAtomOp, tex::kAtomOp, scriptScript, f.error, f.message)->width,
                  3 * 0.5f * kMu);
  // Types above 7 count as ordinary.
  EXPECT_FLOAT_EQ(tex::createGlue(nullptr, 9, tex::kAtomRel, text, f.error, f.message)->width, 5 * kMu);
  EXPECT_FALSE(f.error);
}

TEST(Glue, ErrorsSetTheFlagAndGiveNothing) {
  Fixture f;
  auto text = f.env(2);
  EXPECT_FALSE(tex::createGlue(nullptr, -1, 0, text, f.error, f.message));
  EXPECT_TRUE(f.error);

  Fixture g;
  auto bad = g.env(8);
  EXPECT_FALSE(tex::createGlue(nullptr, 0, 0, bad, g.error, g.message));
  EXPECT_TRUE(g.error);

  Fixture h;
  core::Environment noFont(2, nullptr);
  EXPECT_FALSE(tex::createGlue(nullptr, 0, 1, noFont, h.error, h.message));
  EXPECT_TRUE(h.error);
  // Without a font the failure shows in the flag alone, so a caller must not test the message to
  // detect errors.
  EXPECT_TRUE(h.message.empty());
}

TEST(Glue, NamedSpaces) {
  Fixture f;
  auto text = f.env(2);
  EXPECT_FLOAT_EQ(tex::createGlueOfType(nullptr, -1, text, f.error, f.message)->width, -3 * kMu);
  EXPECT_FLOAT_EQ(tex::glueWidthOfType(nullptr, 3, text, f.error, f.message), 5 * kMu);
  EXPECT_FALSE(f.error);
  EXPECT_FALSE(tex::createGlueOfType(nullptr, 4, text, f.error, f.message));
  EXPECT_TRUE(f.error);
}

TEST(BinarySearch, FindsOrGivesNearestBelow) {
  const std::vector<int> values = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
  auto compareWith = [&](int sought) {
    // sought is captured by value because the returned lambda outlives the call to compareWith;
    // values lives as long as the test, so a reference will do.
    return [&values, sought](int i) { return sought < values[static_cast<size_t>(i)] ? -1 : sought > values[static_cast<size_t>(i)] ? 1 : 0; };
  };
  EXPECT_EQ(tex::binarySearch(16, compareWith(35), false), -1);
  // 35 lies between 30 and 40, so the nearest match is index 3. A value below the whole range
  // gives index 0, and an empty range gives -1 even when the nearest is asked for.
  EXPECT_EQ(tex::binarySearch(16, compareWith(35), true), 3);
  EXPECT_EQ(tex::binarySearch(16, compareWith(90), false), 9);
  EXPECT_EQ(tex::binarySearch(16, compareWith(-5), true), 0);
  EXPECT_EQ(tex::binarySearch(0, compareWith(1), true), -1);
  EXPECT_THROW(tex::binarySearch(3, {}, false), std::bad_function_call);
}

namespace {

// A parenthesis with two larger sizes, the last one extensible from its pieces:
// font 1, codes 10 -> 11 -> 12; pieces top 20, mid 21, rep 22, bot 23.
void addParenthesis(FakeTeXFont& font, bool withMid, float repHeight) {
  font.symbols["lparen"] = fontManager::CharFont(10, 1);
  // Height plus depth is 1.0 for code 10, 1.5 for 11 and 2.0 for 12, so requests above 2.0 are the
  // ones that need the pieces.
  font.glyphs[{1, 10}] = {0.4f, 0.75f, 0.25f, 0};
  font.glyphs[{1, 11}] = {0.5f, 1.0f, 0.5f, 0};
  font.glyphs[{1, 12}] = {0.6f, 1.5f, 0.5f, 0};
  font.nextLarger[{1, 10}] = fontManager::CharFont(11, 1);
  font.nextLarger[{1, 11}] = fontManager::CharFont(12, 1);
  font.glyphs[{1, 20}] = {0.6f, 0.5f, 0, 0};
  font.glyphs[{1, 21}] = {0.6f, 0.5f, 0, 0};
  font.glyphs[{1, 22}] = {0.6f, repHeight, 0, 0};
  font.glyphs[{1, 23}] = {0.6f, 0.5f, 0, 0};
  font.extensions[{1, 12}] = {20, withMid ? 21 : -1, 22, 23};
  // Fixed delimiter sizes are measured in capital A's, and the fake font looks letters up in font
  // 5.
  font.glyphs[{5, 'A'}] = {0.7f, 0.7f, 0, 0};
}

std::vector<uint16_t> codes(const view::View& column) {
  std::vector<uint16_t> out;
  for (const auto& c : column.children) out.push_back(static_cast<view::CharView&>(*c).charFont->c);
  return out;
}

}  // namespace

TEST(Delimiters, ChainThenExtensiblePieces) {
  Fixture f;
  addParenthesis(*f.font, true, 0.5f);
  auto env = f.env(0);

  auto small = tex::createExtensibleDelimiter(nullptr, "lparen", 0.5f, env, f.error, f.message);
  EXPECT_EQ(static_cast<view::CharView&>(*small).charFont->c, 10);
  auto larger = tex::createExtensibleDelimiter(nullptr, "lparen", 1.8f, env, f.error, f.message);
  // Code 11 is 1.5 tall and falls short of 1.8, so the walk goes on to code 12 with 2.0.
  EXPECT_EQ(static_cast<view::CharView&>(*larger).charFont->c, 12);

  // Pieces alone are 1.5 tall; each step adds a repeat above and below the middle.
  auto grown = tex::createExtensibleDelimiter(nullptr, "lparen", 2.2f, env, f.error, f.message);
  EXPECT_EQ(codes(*grown), (std::vector<uint16_t>{20, 22, 21, 22, 23}));
  auto taller = tex::createExtensibleDelimiter(nullptr, "lparen", 2.5f, env, f.error, f.message);
  // One step gives 1.5 + 2 * 0.5 = 2.5, which is not enough for a request of exactly 2.5: the
  // column has to exceed it. A second step brings 3.5, of which the top piece's 0.5 is the height
  // and the rest the depth.
  EXPECT_EQ(codes(*taller), (std::vector<uint16_t>{20, 22, 22, 21, 22, 22, 23}));
  EXPECT_FLOAT_EQ(taller->height, 0.5f);
  EXPECT_FLOAT_EQ(taller->height + taller->depth, 3.5f);
  // One repeat box shared by all its positions.
  EXPECT_EQ(taller->children[1], taller->children[4]);
  EXPECT_FALSE(f.error);

  EXPECT_FALSE(tex::createExtensibleDelimiter(nullptr, "nosuch", 2, env, f.error, f.message));
  EXPECT_TRUE(f.error);
}

TEST(Delimiters, FlatOrHugeRepeatsAreBounded) {
  Fixture flat;
  addParenthesis(*flat.font, false, 0);
  auto env = flat.env(0);
  auto column = tex::createExtensibleDelimiter(nullptr, "lparen", 10, env, flat.error, flat.message);
  ASSERT_TRUE(column);
  // A repeat piece of height 0 can never bring the column closer to 10, so it is left out and the
  // loop ends with top and bottom alone.
  EXPECT_EQ(codes(*column), (std::vector<uint16_t>{20, 23}));

  Fixture huge;
  addParenthesis(*huge.font, true, 0.5f);
  auto env2 = huge.env(0);
  auto tall = tex::createExtensibleDelimiter(nullptr, "lparen", 1e9f, env2, huge.error, huge.message);
  ASSERT_TRUE(tall);
  EXPECT_LE(tall->children.size(), static_cast<size_t>(tex::kMaxExtensibleRepeats) + 3);
  // The cap must still leave room for ordinary tall delimiters: with pieces of 1.5 and repeats of
  // 0.5, passing 100 takes more than 197 repeats.
  EXPECT_GT(tall->height + tall->depth, 100);
}

TEST(Delimiters, FixedSizes) {
  Fixture f;
  addParenthesis(*f.font, true, 0.5f);
  auto env = f.env(0);
  auto charCode = [](const std::shared_ptr<view::View>& v) { return static_cast<view::CharView&>(*v).charFont->c; };
  EXPECT_EQ(charCode(tex::createDelimiterOfSize(nullptr, "lparen", 0, env, f.error, f.message)), 10);
  EXPECT_EQ(charCode(tex::createDelimiterOfSize(nullptr, "lparen", 1, env, f.error, f.message)), 11);
  // A size outside the known range falls back to the plain glyph, as size 0 does.
  EXPECT_EQ(charCode(tex::createDelimiterOfSize(nullptr, "lparen", 5, env, f.error, f.message)), 10);
  // The chain ends at the second step: an extensible of 3 capital A's (2.1).
  auto big = tex::createDelimiterOfSize(nullptr, "lparen", 3, env, f.error, f.message);
  // 3 * 0.7 = 2.1 is more than the bare pieces' 1.5, and one step reaches 2.5.
  EXPECT_EQ(codes(*big), (std::vector<uint16_t>{20, 22, 21, 22, 23}));
  EXPECT_FALSE(f.error);
}

namespace {

void addArrows(FakeTeXFont& font, float minusWidth) {
  font.symbols["leftarrow"] = fontManager::CharFont(30, 8);
  font.symbols["rightarrow"] = fontManager::CharFont(31, 8);
  font.symbols["minus_for_arrow"] = fontManager::CharFont(32, 8);
  font.glyphs[{8, 30}] = {1.0f, 0.5f, 0.1f, 0};
  font.glyphs[{8, 31}] = {1.0f, 0.5f, 0.1f, 0};
  font.glyphs[{8, 32}] = {minusWidth, 0.3f, 0.1f, 0};
}

}  // namespace

TEST(Arrows, StretchToTheRequestedWidth) {
  Fixture f;
  addArrows(*f.font, 0.8f);
  auto env = f.env(0);

  auto head = tex::createExtensibleArrow(nullptr, false, 0.5f, env, f.error, f.message);
  EXPECT_FLOAT_EQ(head->width, 1);
  EXPECT_FLOAT_EQ(head->depth, 0.05f);

  for (float width : {2.0f, 3.7f, 10.0f}) {
    for (bool left : {true, false}) {
      auto arrow = tex::createExtensibleArrow(nullptr, left, width, env, f.error, f.message);
      ASSERT_TRUE(arrow);
      // The shaft's kerns are whole mu amounts: the arrow comes within a few mu.
      EXPECT_NEAR(arrow->width, width, 4 * kMu) << width << " " << left;
      EXPECT_FLOAT_EQ(arrow->height, 0.5f);
      EXPECT_FLOAT_EQ(arrow->depth, 0.05f);
    }
    auto both = tex::createExtensibleDoubleArrow(nullptr, width, env, f.error, f.message);
    EXPECT_NEAR(both->width, width, 1e-4) << width;  // its kerns cancel exactly
  }
  auto tight = tex::createExtensibleDoubleArrow(nullptr, 1.5f, env, f.error, f.message);
  // The two heads are 1 wide each, 2 together, so they have to overlap by 0.5 to fit the request.
  EXPECT_FLOAT_EQ(tight->width, 1.5f);
  EXPECT_EQ(tight->children.size(), 3u);
  EXPECT_FALSE(f.error);
}

TEST(Arrows, FlatShaftAndMissingSymbolsFailCleanly) {
  Fixture flat;
  addArrows(*flat.font, 0);
  // Font 3 is the mu font, so its quad sets the size of a mu. With the minus sign also 0 wide, a
  // loop that waited for the width to reach 5 would not end.
  flat.font->quads[3] = 0;  // kerns of 0 mu: the shaft pieces take no room at all
  auto env = flat.env(0);
  auto arrow = tex::createExtensibleArrow(nullptr, false, 5, env, flat.error, flat.message);
  ASSERT_TRUE(arrow);
  EXPECT_FALSE(flat.error);
  auto both = tex::createExtensibleDoubleArrow(nullptr, 5, env, flat.error, flat.message);
  ASSERT_TRUE(both);

  Fixture huge;
  addArrows(*huge.font, 0.8f);
  auto env2 = huge.env(0);
  auto longArrow = tex::createExtensibleArrow(nullptr, true, 1e8f, env2, huge.error, huge.message);
  ASSERT_TRUE(longArrow);
  // The bound allows two children per repeat, plus six for the head and the fitting at the ends.
  EXPECT_LE(longArrow->children.size(), 2u * tex::kMaxExtensibleRepeats + 6);

  Fixture missing;
  // Only the head's symbol is registered. At width 5 a shaft is needed as well, and the failed
  // lookup of its symbol has to give null instead of a partial arrow.
  missing.font->symbols["leftarrow"] = fontManager::CharFont(30, 8);
  auto env3 = missing.env(0);
  EXPECT_FALSE(tex::createExtensibleArrow(nullptr, true, 5, env3, missing.error, missing.message));
  EXPECT_TRUE(missing.error);
}
