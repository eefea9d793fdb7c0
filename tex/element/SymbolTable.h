#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace element {
class SymbolElement;
}

namespace tex {

// The engine's named symbols: name (without backslash) -> symbol element.
//
// The stored elements are never handed out: every formula gets its own copy,
// so that what one formula does to its symbol (the typed character stored in
// it, a changed limits mode) cannot leak into the table or other formulas.
class SymbolTable {
public:
  // A new copy of the symbol, or null when the name is unknown.
  std::shared_ptr<element::SymbolElement> find(const std::string& name) const;
  // The stored symbol for reading (its atom type, say), or null.
  const element::SymbolElement* peek(const std::string& name) const;
  bool contains(const std::string& name) const { return symbols.count(name) != 0; }

  // Adds a symbol unless the name is present; returns whether it was added.
  bool insert(const std::string& name, uint8_t atomType);
  // Adds a symbol or replaces the one of that name.
  void set(const std::string& name, uint8_t atomType);

  std::size_t size() const { return symbols.size(); }
  const std::unordered_map<std::string, std::shared_ptr<const element::SymbolElement>>& entries() const {
    return symbols;
  }

private:
  std::unordered_map<std::string, std::shared_ptr<const element::SymbolElement>> symbols;
};

}  // namespace tex
