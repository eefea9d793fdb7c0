#pragma once

#include "tex/core/fontManager/Char.h"
#include "tex/core/fontManager/UnicodeBlock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fontManager {

// Symbol name -> character, from the symbol code tables and later additions.
std::unordered_map<std::string, CharFont>& symbolFontMap();
// Blocks whose fonts are present.
std::vector<UnicodeBlock>& loadedUnicodeBlocks();
bool isUnicodeBlockLoaded(UnicodeBlock block);

// Run at each engine-context construction: marks Basic Latin loaded, registers
// the built-in fonts, the general settings, the text styles and the symbol fonts.
void buildFontTables();
void buildSymbolFontMap();
// Points `name` back at its glyph in the symbol code tables (after a text
// face took it over); false, and nothing changed, when the tables lack it.
bool restoreBuiltinSymbolMapping(const std::string& name);
// At context teardown: empties symbolFontMap.
void releaseFontTables();

// Advances on every change to the font names and records, the symbol map and
// the text styles, so that a caller that pointed names at its own faces can
// tell whether they still point there without setting them again.
uint64_t fontTablesVersion();
void fontTablesChanged();

}  // namespace fontManager
