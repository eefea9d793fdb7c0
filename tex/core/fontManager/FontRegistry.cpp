#include "tex/core/fontManager/FontRegistry.h"

#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/TextStyleMapping.h"
#include "tex/fonts/FontSetBuiltin.h"
#include "tex/fonts/FontSetScriptSizes.h"
#include "tex/fonts/SymbolCodeTables.h"

namespace fontManager {

std::unordered_map<std::string, CharFont>& symbolFontMap() {
    static std::unordered_map<std::string, CharFont> map;
    return map;
}

std::vector<UnicodeBlock>& loadedUnicodeBlocks() {
    static std::vector<UnicodeBlock> blocks;
    return blocks;
}

bool isUnicodeBlockLoaded(UnicodeBlock block) {
    for (const auto& loaded : loadedUnicodeBlocks()) {
        if (unicodeBlockEquals(loaded, block)) return true;
    }
    return false;
}

void buildSymbolFontMap() {
    auto& map = symbolFontMap();
    map.clear();
    for (const auto* table : {&tex::baseSymbolCodes(), &tex::msSymbolCodes(), &tex::supplementSymbolCodes(),
                              &tex::stmarySymbolCodes(), &tex::extraSymbolCodes()}) {
        for (const auto& entry : *table) {
            map[entry.name] = CharFont(static_cast<uint16_t>(entry.code), entry.fontId, entry.fontId);
        }
    }
}

void releaseFontTables() { symbolFontMap().clear(); }

void buildFontTables() {
    // The alphabets' symbols and mappings live in the context being built, so
    // their blocks count as unloaded again; their fonts keep their ids.
    loadedUnicodeBlocks().clear();
    loadedUnicodeBlocks().push_back(unicodeBlockOf('a'));
    forgetFailedAlphabets();
    tex::FontSetBuiltin().registerAll();
    tex::FontSetScriptSizes().registerAll();
    initGeneralSettings();
    initTextStyleMappings();
    buildSymbolFontMap();
}

}  // namespace fontManager
