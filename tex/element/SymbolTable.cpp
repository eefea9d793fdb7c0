/*
 * Stores named symbols as shared const elements in one hash map. A lookup either copies the stored
 * element or lends a pointer to it.
 */
#include "tex/element/SymbolTable.h"

#include "tex/element/CharElements.h"

namespace tex {

std::shared_ptr<element::SymbolElement> SymbolTable::find(const std::string& name) const {
  const auto it = symbols.find(name);
  if (it == symbols.end()) return nullptr;
  return std::make_shared<element::SymbolElement>(*it->second);
}

// The pointer belongs to the table: a later `set` of the same name can free the element behind it.
const element::SymbolElement* SymbolTable::peek(const std::string& name) const {
  const auto it = symbols.find(name);
  return it == symbols.end() ? nullptr : it->second.get();
}

bool SymbolTable::insert(const std::string& name, uint8_t atomType) {
  if (symbols.count(name)) return false;
  symbols.emplace(name, std::make_shared<const element::SymbolElement>(name, atomType));
  return true;
}

void SymbolTable::set(const std::string& name, uint8_t atomType) {
  symbols[name] = std::make_shared<const element::SymbolElement>(name, atomType);
}

}  // namespace tex
