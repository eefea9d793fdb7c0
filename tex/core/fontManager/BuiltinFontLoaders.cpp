/*
 * Turns the constant tables of the built-in fonts into FontInfo records. Each loader passes its
 * table to loadBuiltinFont, which finds the font's id by name, registers a new record under it and
 * then fills in the parameters, the variant links and the glyph tables. builtinFontLoaders pairs
 * the names with the loaders. The names must be registered before a loader runs, because both the
 * font's own id and its links to variants are looked up by name.
 */
#include "tex/core/fontManager/BuiltinFontLoaders.h"

#include "tex/core/fontManager/FontInfo.h"
#include "tex/fonts/StartupTables.h"
#include "tex/fonts/metrics/BuiltinFontData.h"

#include <memory>
#include <string_view>
#include <vector>

namespace fontManager::metrics {

namespace {

// T is deduced from the span, so the argument has to be a std::span of const elements already;
// another container would not convert here.
template <typename T>
std::vector<T> copyOf(std::span<const T> table) {
    return std::vector<T>(table.begin(), table.end());
}

// The interword stretch of the text faces, in units of the design size, as
// TeX reports it (\fontdimen3); the typewriter faces do not stretch.
float textStretchOf(std::string_view name) {
    struct Stretch {
        std::string_view font;
        float stretch;
    };
    static constexpr Stretch kStretches[] = {
        {"cmr10", 0.166666f},  {"cmbx10", 0.191666f},   {"cmti10", 0.153333f},  {"cmbxti10", 0.176663f},
        {"cmss10", 0.166666f}, {"cmssbx10", 0.183334f}, {"cmssi10", 0.166666f}, {"cmtt10", 0.0f},
        {"cmr7", 0.184524f},   {"cmr5", 0.208338f},     {"cmbx7", 0.213096f},   {"cmbx5", 0.241662f},
        {"cmti7", 0.176193f},  {"cmss8", 0.177086f},    {"cmtt8", 0.0f},
    };
    // The whole name has to match: cmti10 is found, while cmti10_unchanged falls through to the
    // value below.
    for (const auto& s : kStretches) {
        if (s.font == name)
            return s.stretch;
    }
    // Negative means that no stretch is known, which DefaultTeXFont::getTextStretch passes on as
    // -1. It differs from the 0 of cmtt10, a known stretch of nothing.
    return -1;
}

}  // namespace

void loadBuiltinFont(const FontData& data) {
    const int id = fontIdByName(data.name);
    // The set registers every name before a loader runs; an unknown name would
    // mean the loader was called on its own, and id -1 must never be stored.
    if (id < 0) return;
    auto info = std::make_shared<FontInfo>(id, tex::resourceRoot() + "/" + data.file);
    // The record is registered while still unfilled; everything below reaches the registry through
    // the shared pointer.
    FontInfo::registerFont(info);

    // These lengths are stored unscaled. DefaultTeXFont multiplies them by the style factor and
    // base size when asked: at base size 20 in display style, cmr10's stretch is 0.166666 * 1 *
    // 20, about 3.33.
    info->xHeight = data.xHeight;
    info->quad = data.quad;
    info->space = data.space;
    info->stretch = textStretchOf(data.name);
    // Not a length but a character code: getSkew takes the kern between a character and this one
    // as the skew.
    info->skewChar = data.skewChar;

    // The order has to match that of data.variants, as the two are paired by index alone:
    // variants[2] ends up in ssVersion. More than five variants would run past this array.
    int32_t* versions[] = {&info->boldVersion, &info->romanVersion, &info->ssVersion, &info->ttVersion,
                           &info->itVersion};
    for (std::size_t v = 0; v < data.variants.size(); ++v) {
        // A null entry means the table names no such variant, and the field keeps the value
        // FontInfo gave it.
        if (data.variants[v]) *versions[v] = info->variantId(data.variants[v]);
    }

    // An empty table skips its setter, so the record stays as constructed for that kind of data.
    if (!data.metrics.empty()) info->setMetrics(copyOf(data.metrics));
    if (!data.nextLarger.empty()) info->setNextLarger(copyOf(data.nextLarger));
    if (!data.extensions.empty()) info->setExtensions(copyOf(data.extensions));
    if (!data.ligatures.empty()) info->setLigatures(copyOf(data.ligatures));
    if (!data.kerns.empty()) info->setKerns(copyOf(data.kerns));
}

}  // namespace fontManager::metrics

namespace tex {

using fontManager::metrics::loadBuiltinFont;
namespace m = fontManager::metrics;

// These wrappers take no arguments so that they fit the BuiltinFontLoader pointer. Calling one
// again builds a fresh record and registers it under the same id.
void loadMsbm10() { loadBuiltinFont(m::kMsbm10); }
void loadCmex10() { loadBuiltinFont(m::kCmex10); }
void loadCmmi10() { loadBuiltinFont(m::kCmmi10); }
void loadCmmib10() { loadBuiltinFont(m::kCmmib10); }
void loadMoustache() { loadBuiltinFont(m::kMoustache); }
void loadCmmi10Unchanged() { loadBuiltinFont(m::kCmmi10Unchanged); }
void loadCmmib10Unchanged() { loadBuiltinFont(m::kCmmib10Unchanged); }
void loadStmary10() { loadBuiltinFont(m::kStmary10); }
void loadCmsy10() { loadBuiltinFont(m::kCmsy10); }
void loadMsam10() { loadBuiltinFont(m::kMsam10); }
void loadCmbsy10() { loadBuiltinFont(m::kCmbsy10); }
void loadDsrom10() { loadBuiltinFont(m::kDsrom10); }
void loadRsfs10() { loadBuiltinFont(m::kRsfs10); }
void loadEufm10() { loadBuiltinFont(m::kEufm10); }
void loadEufb10() { loadBuiltinFont(m::kEufb10); }
void loadCmti10() { loadBuiltinFont(m::kCmti10); }
void loadCmti10Unchanged() { loadBuiltinFont(m::kCmti10Unchanged); }
void loadCmbxti10() { loadBuiltinFont(m::kCmbxti10); }
void loadCmr10() { loadBuiltinFont(m::kCmr10); }
void loadCmss10() { loadBuiltinFont(m::kCmss10); }
void loadCmssi10() { loadBuiltinFont(m::kCmssi10); }
void loadCmtt10() { loadBuiltinFont(m::kCmtt10); }
void loadCmbx10() { loadBuiltinFont(m::kCmbx10); }
void loadCmssbx10() { loadBuiltinFont(m::kCmssbx10); }
void loadSpecial() { loadBuiltinFont(m::kSpecial); }
void loadR10() { loadBuiltinFont(m::kR10); }
void loadR10Unchanged() { loadBuiltinFont(m::kR10Unchanged); }
void loadSs10() { loadBuiltinFont(m::kSs10); }
void loadSi10() { loadBuiltinFont(m::kSi10); }
void loadI10() { loadBuiltinFont(m::kI10); }
void loadBx10() { loadBuiltinFont(m::kBx10); }
void loadBi10() { loadBuiltinFont(m::kBi10); }
void loadSbi10() { loadBuiltinFont(m::kSbi10); }
void loadSb10() { loadBuiltinFont(m::kSb10); }
void loadTt10() { loadBuiltinFont(m::kTt10); }

const std::array<BuiltinFontEntry, 35>& builtinFontLoaders() {
    // Moving an entry changes the ids of those it passes: msbm10 is 0, cmr10 is 18 and tt10 is 34.
    // The size is fixed by hand, so a removed line would still compile and leave a null name and
    // loader at the end. A loader uses the name in its own FontData, not the one here, so the two
    // have to agree.
    static constexpr std::array<BuiltinFontEntry, 35> list{{
        {"msbm10", loadMsbm10},
        {"cmex10", loadCmex10},
        {"cmmi10", loadCmmi10},
        {"cmmib10", loadCmmib10},
        {"moustache", loadMoustache},
        {"cmmi10_unchanged", loadCmmi10Unchanged},
        {"cmmib10_unchanged", loadCmmib10Unchanged},
        {"stmary10", loadStmary10},
        {"cmsy10", loadCmsy10},
        {"msam10", loadMsam10},
        {"cmbsy10", loadCmbsy10},
        {"dsrom10", loadDsrom10},
        {"rsfs10", loadRsfs10},
        {"eufm10", loadEufm10},
        {"eufb10", loadEufb10},
        {"cmti10", loadCmti10},
        {"cmti10_unchanged", loadCmti10Unchanged},
        {"cmbxti10", loadCmbxti10},
        {"cmr10", loadCmr10},
        {"cmss10", loadCmss10},
        {"cmssi10", loadCmssi10},
        {"cmtt10", loadCmtt10},
        {"cmbx10", loadCmbx10},
        {"cmssbx10", loadCmssbx10},
        {"special", loadSpecial},
        {"r10", loadR10},
        {"r10_unchanged", loadR10Unchanged},
        {"ss10", loadSs10},
        {"si10", loadSi10},
        {"i10", loadI10},
        {"bx10", loadBx10},
        {"bi10", loadBi10},
        {"sbi10", loadSbi10},
        {"sb10", loadSb10},
        {"tt10", loadTt10},
    }};
    // The array is static, so the reference stays valid after the call.
    return list;
}

}  // namespace tex
