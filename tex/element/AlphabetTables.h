#pragma once

#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/SymbolTable.h"

namespace tex {

// Where an alphabet extension's symbols and character mappings go: the engine
// context's symbol table and character maps.
class AlphabetTables : public fontManager::AlphabetTarget {
public:
  AlphabetTables(SymbolTable& symbols, ContextMappings& mappings) : symbols(symbols), mappings(mappings) {}

  void addSymbol(const std::string& name, int atomType) override;
  std::map<int32_t, std::string>& characterToSymbol() override { return mappings.characterToSymbol; }
  std::map<int32_t, std::string>& characterToText() override { return mappings.characterToTextSymbol; }
  std::map<int32_t, std::string>& characterToFormula() override { return mappings.characterToFormula; }

private:
  SymbolTable& symbols;
  ContextMappings& mappings;
};

}  // namespace tex
