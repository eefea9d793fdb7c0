#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tex {

// One symbol's glyph: the id of a built-in font and the code in its glyph file.
struct SymbolCodeEntry {
    int32_t fontId;
    int32_t code;
    std::string name;
};

// Read in this order; a later entry for a name replaces an earlier one.
const std::vector<SymbolCodeEntry>& baseSymbolCodes();
const std::vector<SymbolCodeEntry>& msSymbolCodes();
const std::vector<SymbolCodeEntry>& supplementSymbolCodes();
const std::vector<SymbolCodeEntry>& stmarySymbolCodes();
const std::vector<SymbolCodeEntry>& extraSymbolCodes();

}  // namespace tex
