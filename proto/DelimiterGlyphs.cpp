/*
 * Fixed tables of fence glyph names with linear lookups over them: name to code point, opening
 * name to pair, and membership of a single-sided set. The tables are constexpr and view string
 * literals, so the spans and names handed out stay valid for the whole run. A name that is not
 * found gives nullopt or false.
 */
#include "proto/DelimiterGlyphs.h"

#include <algorithm>
#include <array>

namespace NativeData {
namespace {

// Every name used in the three tables below is listed here too; without that, a group name could
// be accepted and still have no code point.
constexpr std::array<DelimiterGlyph, 16> kGlyphs{{
    {"parenleft", U'\u0028'},    {"parenright", U'\u0029'},   {"bracketleft", U'\u005B'},
    {"bracketright", U'\u005D'}, {"braceleft", U'\u007B'},    {"braceright", U'\u007D'},
    {"bar", U'\u007C'},          {"uni2016", U'\u2016'},      {"uni2308", U'\u2308'},
    {"uni2309", U'\u2309'},      {"uni230A", U'\u230A'},      {"uni230B", U'\u230B'},
    {"uni27E8", U'\u27E8'},      {"uni27E9", U'\u27E9'},      {"uni27E6", U'\u27E6'},
    {"uni27E7", U'\u27E7'},
}};

constexpr std::array<DelimiterPair, 9> kGroupPairs{{
    {"parenleft", "parenright"},
    {"bracketleft", "bracketright"},
    {"braceleft", "braceright"},
    {"uni27E8", "uni27E9"},
    {"bar", "bar"},
    {"uni2016", "uni2016"},
    {"uni2308", "uni2309"},
    {"uni230A", "uni230B"},
    {"uni27E6", "uni27E7"},
}};

// bar and uni2016 are in both single-sided lists, the other seven names in just one: parenleft is
// accepted on the left and refused on the right.
constexpr std::array<std::string_view, 9> kLeftSingle{"parenleft", "bracketleft", "uni2308", "uni230A", "bar",
                                                      "uni2016",   "braceleft",   "uni27E8", "uni27E6"};
constexpr std::array<std::string_view, 9> kRightSingle{"parenright", "bracketright", "uni2309", "uni230B", "bar",
                                                       "uni2016",    "braceright",   "uni27E9", "uni27E7"};

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::span<const DelimiterGlyph> delimiterGlyphs() { return kGlyphs; }

std::optional<char32_t> delimiterCodePoint(std::string_view glyphName) {
  for (const auto& g : kGlyphs)
    if (g.name == glyphName)
      return g.codePoint;
  return std::nullopt;
}

std::span<const DelimiterPair> groupPairs() { return kGroupPairs; }

// Only the opening name is compared, so parenright gives nullopt although it closes a pair.
std::optional<DelimiterPair> groupPairForLeft(std::string_view leftName) {
  for (const auto& p : kGroupPairs)
    if (p.left == leftName)
      return p;
  return std::nullopt;
}

bool isLeftSingleGroupName(std::string_view name) { return contains(kLeftSingle, name); }
bool isRightSingleGroupName(std::string_view name) { return contains(kRightSingle, name); }

}  // namespace NativeData
