/*
 * Checks the conversions between stored text attributes and the values used for display: colours,
 * font styles, script sizes, and the types, codes and drawing order of marks. Each test feeds
 * plain values to the rule functions and compares the results, so no state passes from one test to
 * another. Many cases sit at a limit or outside the known range, because the rules answer such
 * input with a fallback value and not with an error. Several conversions lose information, and the
 * expected numbers show where.
 */
#include "proto/TextAttributeRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace NM = EquationModel;
using namespace NativeData;

// Takes alpha first, the same order in which argb() lists the channels.
NM::Color color(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  NM::Color c;
  c.set_alpha(a);
  c.set_red(r);
  c.set_green(g);
  c.set_blue(b);
  return c;
}

// Protobuf messages have no equality operator, so colours are compared as arrays.
std::array<std::uint32_t, 4> argb(const NM::Color& c) { return {c.alpha(), c.red(), c.green(), c.blue()}; }

TEST(TextAttributeRules, ColoursBetweenExactChannelsAndOpaqueBytes) {
  const std::vector<std::uint32_t> rgb{1000, 500, 0}, cmyk{0, 1000, 1000, 0}, fourRgb{1, 2, 3, 4};
  // Channels run from 0 to 1000 and bytes from 0 to 255, with the fraction cut off: 500 * 255 /
  // 1000 is 127.5 and becomes 127.
  EXPECT_EQ(argb(opaqueColorOf(NM::RGB, rgb)), (std::array<std::uint32_t, 4>{255, 255, 127, 0}));
  // CMYK channels take light away: no cyan leaves red at 255, while full magenta and full yellow
  // bring green and blue to 0.
  EXPECT_EQ(argb(opaqueColorOf(NM::CMYK, cmyk)), (std::array<std::uint32_t, 4>{255, 255, 0, 0}));
  EXPECT_EQ(argb(opaqueColorOf(NM::RGB, fourRgb)), (std::array<std::uint32_t, 4>{255, 0, 0, 0}))
      << "a channel count that does not fit the mode is black";
  EXPECT_EQ(argb(opaqueColorOf(NM::CMYK, rgb)), (std::array<std::uint32_t, 4>{255, 0, 0, 0}));

  EXPECT_EQ(channelsOfOpaqueColor(color(255, 255, 0, 0)), (std::array<std::uint32_t, 3>{1000, 0, 0}));
  // With alpha 0 the colour channels are ignored and the result is black, although red is 255.
  EXPECT_EQ(channelsOfOpaqueColor(color(0, 255, 0, 0)), (std::array<std::uint32_t, 3>{0, 0, 0}));
  // 153 * 1000 / 255 is exactly 600, but 127 gives 498.04 and becomes 498. A channel of 500
  // therefore comes back as 498 after a trip through bytes.
  EXPECT_EQ(channelsOfOpaqueColor(color(255, 153, 51, 127)), (std::array<std::uint32_t, 3>{600, 200, 498}));
}

TEST(TextAttributeRules, FontStyles) {
  EXPECT_EQ(styleNameOf(700, Slant::Italic), "BoldItalic");
  // Bold starts at weight 600, as the 599 case below shows, and an oblique slant is named as
  // italic.
  EXPECT_EQ(styleNameOf(600, Slant::Oblique), "BoldItalic");
  EXPECT_EQ(styleNameOf(600, Slant::Upright), "Bold");
  EXPECT_EQ(styleNameOf(599, Slant::Upright), "Normal");
  EXPECT_EQ(styleNameOf(400, Slant::Italic), "Italic");

  ASSERT_TRUE(styleOfName("BoldItalic"));
  EXPECT_EQ(styleOfName("BoldItalic")->weight, 700u);
  EXPECT_EQ(styleOfName("BoldItalic")->slant, Slant::Italic);
  EXPECT_FALSE(styleOfName("Oblique")) << "the reader then takes the family's first style";

  // Each value lies outside its range: the weight is lowered to 1000, the width raised to 1, and
  // the unknown slant becomes upright.
  NM::Font font;
  font.set_weight(2000);
  font.set_width(0);
  font.set_slant(7);
  const auto asked = styleOfFont(font);
  EXPECT_EQ(asked.weight, 1000u);
  EXPECT_EQ(asked.width, 1u);
  EXPECT_EQ(asked.slant, Slant::Upright);
}

TEST(TextAttributeRules, ScriptSizes) {
  // The delta of 3 is there so that the loop below can see it being dropped.
  auto typeSize = [](int t) {
    NM::SizeInfo s;
    s.set_typesize(static_cast<NM::TypeSize>(t));
    s.set_deltasize(3);
    return s;
  };
  NM::SizeInfo points;
  points.set_usepointsize(true);
  points.set_pointsize(9);
  // Full goes to Subscript, then to SubSubscript, where it stays; Symbol ends at SubSymbol in the
  // same way. The two user sizes do not shrink, a missing size is treated like Full, and a size
  // given in points becomes SubSymbol.
  const std::pair<std::optional<NM::SizeInfo>, NM::TypeSize> cases[] = {
      {typeSize(NM::TypeSize_Full), NM::TypeSize_Subscript},
      {typeSize(NM::TypeSize_Subscript), NM::TypeSize_SubSubscript},
      {typeSize(NM::TypeSize_SubSubscript), NM::TypeSize_SubSubscript},
      {typeSize(NM::TypeSize_Symbol), NM::TypeSize_SubSymbol},
      {typeSize(NM::TypeSize_SubSymbol), NM::TypeSize_SubSymbol},
      {typeSize(NM::TypeSize_User1), NM::TypeSize_User1},
      {typeSize(NM::TypeSize_User2), NM::TypeSize_User2},
      {typeSize(NM::TypeSize_DeltaIncrement), NM::TypeSize_Subscript},
      {std::nullopt, NM::TypeSize_Subscript},
      {points, NM::TypeSize_SubSymbol},
  };
  for (const auto& [from, to] : cases) {
    const NM::SizeInfo smaller = oneScriptLevelSmaller(from);
    EXPECT_EQ(smaller.typesize(), to);
    EXPECT_EQ(smaller.deltasize(), 0);
    EXPECT_FALSE(smaller.usepointsize());
  }
  // The level counts steps below normal size: 1 for SubSymbol, 2 for SubSubscript, and 0 for
  // Symbol or an explicit point size.
  EXPECT_EQ(scriptLevelOf(typeSize(NM::TypeSize_SubSymbol)), 1u);
  EXPECT_EQ(scriptLevelOf(typeSize(NM::TypeSize_SubSubscript)), 2u);
  EXPECT_EQ(scriptLevelOf(typeSize(NM::TypeSize_Symbol)), 0u);
  EXPECT_EQ(scriptLevelOf(points), 0u);
}

TEST(TextAttributeRules, MarksMapToCodesAndStrokesDrawFirst) {
  EXPECT_EQ(markCodeOfType(NM::overSingleDot), 2);
  EXPECT_EQ(markCodeOfType(NM::underLeftArrow1Barb), 37);
  EXPECT_EQ(markCodeOfType(40), 2) << "unknown types read as overSingleDot";
  // The way back does not restore an unknown type: 40 maps to code 2, and code 2 maps to type 0.
  EXPECT_EQ(typeOfMarkCode(markCodeOfType(40)), 0);
  EXPECT_EQ(typeOfMarkCode(37), 35);
  EXPECT_EQ(typeOfMarkCode(99), 0);

  const std::vector<int> marks{NM::hat, NM::diagonalSlashThroughCharacter, NM::tilde, NM::midHeightHorizontalBar};
  // The result holds positions in the input, not mark types. The strokes at 1 and 3 come first,
  // then the hat at 0 and the tilde at 2, with each group in its original order.
  EXPECT_EQ(markDrawingOrder(marks), (std::vector<int>{1, 3, 0, 2}));
}

}  // namespace
