/*
 * Fixes the order of the built-in fonts and finds one by name with a linear scan. A font's
 * position must equal its id field, because links between fonts store that id.
 */
#include "tex/fonts/metrics/BuiltinFontData.h"

namespace fontManager::metrics {

const std::array<const FontData*, kBuiltinFontCount>& builtinFonts() {
    // Too few entries would still compile and leave null pointers at the end, which the name scan
    // would dereference.
    static constexpr std::array<const FontData*, kBuiltinFontCount> list{
        &kMsbm10,  &kCmex10,  &kCmmi10,   &kCmmib10,         &kMoustache, &kCmmi10Unchanged, &kCmmib10Unchanged,
        &kStmary10, &kCmsy10, &kMsam10,   &kCmbsy10,         &kDsrom10,   &kRsfs10,          &kEufm10,
        &kEufb10,  &kCmti10,  &kCmti10Unchanged, &kCmbxti10, &kCmr10,     &kCmss10,          &kCmssi10,
        &kCmtt10,  &kCmbx10,  &kCmssbx10, &kSpecial,         &kR10,       &kR10Unchanged,    &kSs10,
        &kSi10,    &kI10,     &kBx10,     &kBi10,            &kSbi10,     &kSb10,            &kTt10,
    };
    return list;
}

const FontData* builtinFontByName(std::string_view name) {
    for (const FontData* font : builtinFonts()) {
        // Compares the characters, not the pointers, and is case-sensitive.
        if (name == font->name) return font;
    }
    return nullptr;
}

}  // namespace fontManager::metrics
