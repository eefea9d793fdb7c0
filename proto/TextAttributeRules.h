#pragma once
// How text attributes map onto their messages: colours, font style names,
// script sizes and the marks of a text fragment. Pure functions of values,
// shared by every writer and reader of TextAttribute and Text.

#include "proto/NativeDataKinds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace NativeData {

// forcegroundColor of an exact colour: opaque 8-bit RGB. RGB needs three
// channels, CMYK four (thousandths); any other count gives black.
EquationModel::Color opaqueColorOf(EquationModel::ColorMode mode, std::span<const std::uint32_t> channels);

// RGB channels in thousandths from forcegroundColor: each value / 255 scaled
// by alpha / 255 (alpha 0 gives black), truncated.
std::array<std::uint32_t, 3> channelsOfOpaqueColor(const EquationModel::Color& color);

// Font.slant values.
enum class Slant : std::uint32_t { Upright = 1, Italic = 2, Oblique = 3 };

// Font.styleName for a weight and slant: "Normal", "Bold", "Italic", "BoldItalic".
std::string_view styleNameOf(std::uint32_t weight, Slant slant);

struct FontStyleRequest {
  std::uint32_t weight;
  std::uint32_t width;
  Slant slant;
};

// The style a version 0 or 1 Font names exactly; none for any other name
// (the reader then takes the family's first style).
std::optional<FontStyleRequest> styleOfName(std::string_view styleName);

// The style a version 2 Font asks for: weight clamped to 0..1000, width to
// 1..9, slant 2 italic, 3 oblique, anything else upright.
FontStyleRequest styleOfFont(const EquationModel::Font& font);

// The size a script or limit slot takes from its construct when it has no
// attribute of its own. `size` is the construct's size record, none when the
// attribute has no size. The result uses no point size and no delta.
EquationModel::SizeInfo oneScriptLevelSmaller(const std::optional<EquationModel::SizeInfo>& size);

// Text.script_level: 1 for Subscript and SubSymbol, 2 for SubSubscript, else
// 0 (also for a size in points).
std::uint32_t scriptLevelOf(const EquationModel::SizeInfo& size);

// The editor's mark codes are 2 to 37 (EmbellishmentType + 2); types outside
// 0..35 read as overSingleDot (code 2), codes outside 3..37 write as type 0.
int markCodeOfType(int embellishmentType);
int typeOfMarkCode(int code);

// Strokes through the character (slashes and bars) are applied before the
// other marks; both groups keep their stored order. Returns indices into `types`.
std::vector<int> markDrawingOrder(std::span<const int> types);

}  // namespace NativeData
