#pragma once

#include "tex/element/SymbolTable.h"

namespace tex {

// The built-in symbol table: every named symbol with its atom type.
SymbolTable predefinedSymbols();

}  // namespace tex
