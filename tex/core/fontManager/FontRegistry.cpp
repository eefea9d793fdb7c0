/*
 * Builds the shared font tables for a new context and keeps the symbol map, the list of loaded
 * blocks and a change counter. buildFontTables is the entry point and registers fonts before the
 * settings, text styles and symbols. Teardown empties only the symbol map, so font names and
 * records outlast a context.
 */
#include "tex/core/fontManager/FontRegistry.h"

#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/fontManager/FontSetBuiltin.h"
#include "tex/core/fontManager/FontSetScriptSizes.h"
#include "tex/core/fontManager/TextStyleMapping.h"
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

namespace {
// One operation can advance this several times, so only a difference between two readings means
// anything, not its size.
uint64_t tablesVersion = 0;
}  // namespace

uint64_t fontTablesVersion() { return tablesVersion; }
void fontTablesChanged() { ++tablesVersion; }

bool isUnicodeBlockLoaded(UnicodeBlock block) {
    for (const auto& loaded : loadedUnicodeBlocks()) {
        if (unicodeBlockEquals(loaded, block)) return true;
    }
    return false;
}

namespace {

// Every entry of the symbol code tables in table order: a later entry of a
// name replaces an earlier one.
template <typename Visit>
void forEachSymbolCode(Visit&& visit) {
    // The order sets precedence: an entry in the extra table overrides the same name in any table
    // before it.
    for (const auto* table : {&tex::baseSymbolCodes(), &tex::msSymbolCodes(), &tex::supplementSymbolCodes(),
                              &tex::stmarySymbolCodes(), &tex::extraSymbolCodes()}) {
        for (const auto& entry : *table) visit(entry);
    }
}

CharFont charFontOf(const tex::SymbolCodeEntry& entry) {
    return CharFont(static_cast<uint16_t>(entry.code), entry.fontId, entry.fontId);
}

}  // namespace

void buildSymbolFontMap() {
    fontTablesChanged();
    auto& map = symbolFontMap();
    // Clearing also drops symbols added or redirected since the last build.
    map.clear();
    forEachSymbolCode([&map](const tex::SymbolCodeEntry& entry) { map[entry.name] = charFontOf(entry); });
}

bool restoreBuiltinSymbolMapping(const std::string& name) {
    const tex::SymbolCodeEntry* found = nullptr;
    forEachSymbolCode([&](const tex::SymbolCodeEntry& entry) {
        // The scan goes on after a match, because the last entry must win here just as it does in
        // buildSymbolFontMap.
        if (entry.name == name) found = &entry;
    });
    // Leaving before the counter advances keeps a failed call from looking like a change.
    if (!found) return false;
    fontTablesChanged();
    symbolFontMap()[name] = charFontOf(*found);
    return true;
}

void releaseFontTables() {
    fontTablesChanged();
    symbolFontMap().clear();
}

void buildFontTables() {
    // The alphabets' symbols and mappings live in the context being built, so
    // their blocks count as unloaded again; their fonts keep their ids.
    fontTablesChanged();
    loadedUnicodeBlocks().clear();
    loadedUnicodeBlocks().push_back(unicodeBlockOf('a'));
    forgetFailedAlphabets();
    tex::FontSetBuiltin().registerAll();
    // These loaders write into the records of the larger fonts, so the built-in set has to be
    // registered first.
    tex::FontSetScriptSizes().registerAll();
    initGeneralSettings();
    initTextStyleMappings();
    buildSymbolFontMap();
}

}  // namespace fontManager
