#include "tex/element/PredefinedSymbols.h"

#include "tex/element/data/PredefinedSymbolsData.h"

namespace tex {

SymbolTable predefinedSymbols() {
  SymbolTable table;
  // A name listed twice keeps its first entry.
  for (const auto& s : data::kPredefinedSymbols) table.insert(s.name, s.type);
  return table;
}

}  // namespace tex
