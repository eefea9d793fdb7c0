/*
 * Converts attribute values between their stored form and the form the editor works with. Colours
 * go through unit fractions one way and integers the other, styles through a fixed set of four
 * names, and sizes and marks through small tables of cases. Input out of range is clamped or given
 * a default, so no function here reports an error.
 */
#include "proto/TextAttributeRules.h"

#include <algorithm>

namespace NativeData {
namespace {

using namespace EquationModel;

// Truncates after clamping: 0.5 gives 127, and anything above 1 gives 255.
std::uint32_t toByte(double unit) { return static_cast<std::uint32_t>(std::clamp(unit, 0.0, 1.0) * 255.0); }

double thousandths(std::uint32_t channel) { return std::clamp(channel / 1000.0, 0.0, 1.0); }

bool isStroke(int type) {
  return type == diagonalSlashThroughCharacter || type == midHeightHorizontalBar || type == doubleDiagonalBars ||
         type == bottomLeftToTopRightDiagonalBar || type == topLeftToBottomRightDiagonalBar;
}

}  // namespace

Color opaqueColorOf(ColorMode mode, std::span<const std::uint32_t> channels) {
  Color c;
  // Set before the mode is examined, so a wrong channel count still leaves an opaque colour.
  c.set_alpha(255);
  if (mode == RGB && channels.size() == 3) {
    c.set_red(toByte(channels[0] / 1000.0));
    c.set_green(toByte(channels[1] / 1000.0));
    c.set_blue(toByte(channels[2] / 1000.0));
  } else if (mode == CMYK && channels.size() == 4) {
    // Black scales the other three: channels 0, 500, 1000, 500 give k 0.5, then red 127, green 63
    // and blue 0.
    const double k = 1.0 - thousandths(channels[3]);
    c.set_red(toByte((1.0 - thousandths(channels[0])) * k));
    c.set_green(toByte((1.0 - thousandths(channels[1])) * k));
    c.set_blue(toByte((1.0 - thousandths(channels[2])) * k));
  }
  return c;
}

std::array<std::uint32_t, 3> channelsOfOpaqueColor(const Color& color) {
  // In integers, so exact values are not truncated one below.
  const std::uint64_t alpha = std::min(color.alpha(), 255u);
  auto channel = [alpha](std::uint32_t v) {
    // Multiplying before the single division keeps full values exact: 255 at alpha 255 gives 1000,
    // while 128 at alpha 128 gives 251.
    return static_cast<std::uint32_t>(std::uint64_t(std::min(v, 255u)) * alpha * 1000 / (255 * 255));
  };
  return {channel(color.red()), channel(color.green()), channel(color.blue())};
}

std::string_view styleNameOf(std::uint32_t weight, Slant slant) {
  // 599 still counts as regular. The name keeps neither the exact weight nor the difference
  // between italic and oblique.
  const bool bold = weight >= 600;
  const bool sloped = slant == Slant::Italic || slant == Slant::Oblique;
  if (bold)
    return sloped ? "BoldItalic" : "Bold";
  return sloped ? "Italic" : "Normal";
}

std::optional<FontStyleRequest> styleOfName(std::string_view styleName) {
  if (styleName == "Normal")
    return FontStyleRequest{400, 5, Slant::Upright};
  if (styleName == "Bold")
    return FontStyleRequest{700, 5, Slant::Upright};
  if (styleName == "Italic")
    return FontStyleRequest{400, 5, Slant::Italic};
  if (styleName == "BoldItalic")
    return FontStyleRequest{700, 5, Slant::Italic};
  return std::nullopt;
}

FontStyleRequest styleOfFont(const Font& font) {
  const Slant slant = font.slant() == 2 ? Slant::Italic : font.slant() == 3 ? Slant::Oblique : Slant::Upright;
  // Width 0 becomes 1, but weight 0 stays 0.
  return {std::min(font.weight(), 1000u), std::clamp(font.width(), 1u, 9u), slant};
}

SizeInfo oneScriptLevelSmaller(const std::optional<SizeInfo>& size) {
  // Repeated use settles: Full gives Subscript, then SubSubscript, which stays; Symbol gives
  // SubSymbol, which stays.
  TypeSize smaller = TypeSize_Subscript;
  if (size && size->usepointsize()) {
    smaller = TypeSize_SubSymbol;
  } else if (size) {
    switch (size->typesize()) {
    case TypeSize_Subscript:
    case TypeSize_SubSubscript: smaller = TypeSize_SubSubscript; break;
    case TypeSize_Symbol:
    case TypeSize_SubSymbol: smaller = TypeSize_SubSymbol; break;
    case TypeSize_User1:
    case TypeSize_User2: smaller = size->typesize(); break;
    default: smaller = TypeSize_Subscript; break;  // Full, DeltaIncrement, out of range
    }
  }
  SizeInfo out;
  out.set_typesize(smaller);
  return out;
}

std::uint32_t scriptLevelOf(const SizeInfo& size) {
  if (size.usepointsize())
    return 0;
  switch (size.typesize()) {
  case TypeSize_Subscript:
  case TypeSize_SubSymbol: return 1;
  case TypeSize_SubSubscript: return 2;
  default: return 0;
  }
}

int markCodeOfType(int embellishmentType) {
  // Type 35 gives 37; types 0 and 36 both give 2. For types 0 to 35, typeOfMarkCode undoes this
  // exactly.
  return embellishmentType >= 1 && embellishmentType <= 35 ? embellishmentType + 2 : 2;
}

int typeOfMarkCode(int code) { return code >= 3 && code <= 37 ? code - 2 : 0; }

std::vector<int> markDrawingOrder(std::span<const int> types) {
  std::vector<int> order;
  order.reserve(types.size());
  // Pass 0 takes the strokes and pass 1 the rest, so each index appears once: dot, slash, dot, bar
  // gives 1, 3, 0, 2.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < types.size(); ++i)
      if (isStroke(types[i]) == (pass == 0))
        order.push_back(int(i));
  return order;
}

}  // namespace NativeData
