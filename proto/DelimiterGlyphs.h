#pragma once
// Glyph names by which the native data names fences and brackets (Adobe Glyph
// List convention), and the sets each delimiter message accepts. Names are
// compared as whole, case-sensitive strings.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace NativeData {

struct DelimiterGlyph {
  std::string_view name;
  char32_t codePoint;
};

struct DelimiterPair {
  std::string_view left, right;
};

// The sixteen recognised names.
std::span<const DelimiterGlyph> delimiterGlyphs();
std::optional<char32_t> delimiterCodePoint(std::string_view glyphName);

// The nine pairs of Group, chosen by the opening name alone.
std::span<const DelimiterPair> groupPairs();
std::optional<DelimiterPair> groupPairForLeft(std::string_view leftName);

// The nine names each single-sided group accepts.
bool isLeftSingleGroupName(std::string_view name);
bool isRightSingleGroupName(std::string_view name);

}  // namespace NativeData
