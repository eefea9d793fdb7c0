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

// What a command reads before its handler runs: its mandatory arguments and
// where its optional one stands (0 none, 1 before the first mandatory
// argument, 2 after it).
struct CommandArguments {
  int32_t count = 0;
  int32_t optionalAt = 0;
};

// The predefined commands by name, each with what it reads and its handler.
// A family of commands registers its own from its own file.
class HandlerRegistry {
public:
  struct Entry {
    CommandArguments arguments;
    MacroHandler handler = nullptr;
  };

  void add(const wchar_t* name, CommandArguments arguments, MacroHandler handler) {
    entries_[name] = {arguments, handler};
  }
  const Entry* find(const std::wstring& name) const;
  const std::map<std::wstring, Entry>& entries() const { return entries_; }

private:
  std::map<std::wstring, Entry> entries_;
};

// The handlers of every built family, registered once.
const HandlerRegistry& commandHandlers();

// Fills the table with the registered commands.
void buildCommandTable(macro::CommandTable& table);
