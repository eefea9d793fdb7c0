#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "tex/parser/MacroInfo.h"

namespace macro {

// Every control word that has a handler or a user definition: name without
// the backslash -> description. Names are case-sensitive. Hashed: the parser
// looks up every command word it reads.
class CommandTable {
public:
  std::shared_ptr<MacroInfo> find(std::wstring_view name) const;
  // Replaces the entry of the name or inserts one.
  void set(const std::wstring& name, std::shared_ptr<MacroInfo> info);

  std::unordered_map<std::wstring, std::shared_ptr<MacroInfo>, CommandNameHash, std::equal_to<>> entries;
};

}  // namespace macro

// The handlers that command families provide, by command name. A family
// registers its handlers from its own file.
class HandlerRegistry {
public:
  void add(const wchar_t* name, MacroHandler handler) { handlers[name] = handler; }
  MacroHandler find(const std::wstring& name) const;

private:
  std::map<std::wstring, MacroHandler> handlers;
};

// The handlers of every built family, registered once.
const HandlerRegistry& commandHandlers();

// Fills the table with the predefined commands whose handler is built; the
// others stay out of the table and so read as unknown control words.
void buildCommandTable(macro::CommandTable& table);
