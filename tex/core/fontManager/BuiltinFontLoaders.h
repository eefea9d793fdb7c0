#pragma once

#include <array>
#include <cstddef>

namespace fontManager::metrics {
struct FontData;
// Builds the record of a built-in font from its constant tables and hands it
// to the font registry. Runs after every built-in name is registered.
void loadBuiltinFont(const FontData& data);
}  // namespace fontManager::metrics

namespace tex {

using BuiltinFontLoader = void (*)();

struct BuiltinFontEntry {
    const char* name;
    BuiltinFontLoader loader;
};

// The 35 built-in fonts with their loaders, in list order (index = font id).
const std::array<BuiltinFontEntry, 35>& builtinFontLoaders();

void loadMsbm10();
void loadCmex10();
void loadCmmi10();
void loadCmmib10();
void loadMoustache();
void loadCmmi10Unchanged();
void loadCmmib10Unchanged();
void loadStmary10();
void loadCmsy10();
void loadMsam10();
void loadCmbsy10();
void loadDsrom10();
void loadRsfs10();
void loadEufm10();
void loadEufb10();
void loadCmti10();
void loadCmti10Unchanged();
void loadCmbxti10();
void loadCmr10();
void loadCmss10();
void loadCmssi10();
void loadCmtt10();
void loadCmbx10();
void loadCmssbx10();
void loadSpecial();
void loadR10();
void loadR10Unchanged();
void loadSs10();
void loadSi10();
void loadI10();
void loadBx10();
void loadBi10();
void loadSbi10();
void loadSb10();
void loadTt10();

}  // namespace tex
