#pragma once
// The symbol names of quick input: a backslash, one of these names and a
// space give the name's text.

#include <span>
#include <string_view>

struct SymbolName {
  std::u16string_view name;
  std::u16string_view text;
};

// Every row, sorted by the names' UTF-16 code units.
std::span<const SymbolName> symbolNameTable();
