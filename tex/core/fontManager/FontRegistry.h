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

}  // namespace fontManager
