#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fontManager::metrics {

// Constant tables of one built-in font, in the record layouts of FontInfo.
// Every table is sorted by its key; lengths are in units of the design size.
struct FontData {
    std::int32_t id;   // fixed position in the built-in font list
    const char* name;
    const char* file;  // glyph file, relative to the resource root
    float xHeight;
    float space;
    float quad;
    std::uint16_t skewChar;  // 0xFFFF: none
    // Bold, roman, sans-serif, typewriter and italic variant; null keeps the font itself.
    std::array<const char*, 5> variants;
    std::span<const float> metrics;           // code, width, height, depth, italic
    std::span<const std::int32_t> nextLarger;  // code, larger code, its font id
    std::span<const std::int32_t> extensions;  // code, top, middle, repeat, bottom (-1: none)
    std::span<const float> kerns;             // left, right, kern
    std::span<const std::uint16_t> ligatures;  // left, right, ligature
};

inline constexpr std::size_t kBuiltinFontCount = 35;

// The built-in fonts in list order: the index is the font id.
const std::array<const FontData*, kBuiltinFontCount>& builtinFonts();

// Null for a name that is not a built-in font.
const FontData* builtinFontByName(std::string_view name);

// A smaller design of a 10pt font: level 1 is the script size (7pt), level 2
// the scriptscript size (5pt). These register after the built-in list.
struct ScriptSizeFont {
    const char* base;
    int level;
    const FontData* data;
    // A subset of the base with the same codes (Greek and symbols drawn from
    // cmmi10_unchanged) takes the same smaller design; null when none.
    const char* subset = nullptr;
};

// One design may serve both sizes (cmti7 sets italic at 7pt and at 5pt).
inline constexpr std::size_t kScriptSizeFontCount = 18;
const std::array<ScriptSizeFont, kScriptSizeFontCount>& scriptSizeFonts();

extern const FontData kMsbm10;
extern const FontData kCmex10;
extern const FontData kCmmi10;
extern const FontData kCmmib10;
extern const FontData kMoustache;
extern const FontData kCmmi10Unchanged;
extern const FontData kCmmib10Unchanged;
extern const FontData kStmary10;
extern const FontData kCmsy10;
extern const FontData kMsam10;
extern const FontData kCmbsy10;
extern const FontData kDsrom10;
extern const FontData kRsfs10;
extern const FontData kEufm10;
extern const FontData kEufb10;
extern const FontData kCmti10;
extern const FontData kCmti10Unchanged;
extern const FontData kCmbxti10;
extern const FontData kCmr10;
extern const FontData kCmss10;
extern const FontData kCmssi10;
extern const FontData kCmtt10;
extern const FontData kCmbx10;
extern const FontData kCmssbx10;
extern const FontData kSpecial;
extern const FontData kR10;
extern const FontData kR10Unchanged;
extern const FontData kSs10;
extern const FontData kSi10;
extern const FontData kI10;
extern const FontData kBx10;
extern const FontData kBi10;
extern const FontData kSbi10;
extern const FontData kSb10;
extern const FontData kTt10;
extern const FontData kCmr7;
extern const FontData kCmmi7;
extern const FontData kCmsy7;
extern const FontData kCmr5;
extern const FontData kCmmi5;
extern const FontData kCmsy5;
extern const FontData kCmbx7;
extern const FontData kCmbx5;
extern const FontData kCmti7;
extern const FontData kCmss8;
extern const FontData kCmtt8;
extern const FontData kCmmib7;
extern const FontData kCmmib5;
extern const FontData kCmbsy7;
extern const FontData kCmbsy5;

}  // namespace fontManager::metrics
