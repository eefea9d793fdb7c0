/*
 * Looks commands up by name, and fills a command table from the registry of predefined handlers,
 * which is built once, on the first call of commandHandlers().
 */
#include "tex/parser/CommandTable.h"

#include "tex/parser/handlers/HandlerFamilies.h"

namespace macro {

std::shared_ptr<MacroInfo> CommandTable::find(std::wstring_view name) const {
  const auto it = entries.find(name);
  return it == entries.end() ? nullptr : it->second;
}

void CommandTable::set(const std::wstring& name, std::shared_ptr<MacroInfo> info) {
  entries[name] = std::move(info);
}

}  // namespace macro

const HandlerRegistry::Entry* HandlerRegistry::find(const std::wstring& name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

const HandlerRegistry& commandHandlers() {
  static const HandlerRegistry registry = [] {
    HandlerRegistry r;
    registerHandlerFamilies(r);
    return r;
  }();
  return registry;
}

// The new map is built apart and then replaces the old one whole, so entries added earlier with
// set() are gone afterwards. Definitions meant to last have to be made after this call.
void buildCommandTable(macro::CommandTable& table) {
  std::unordered_map<std::wstring, std::shared_ptr<macro::MacroInfo>, macro::CommandNameHash, std::equal_to<>> fresh;
  for (const auto& [name, entry] : commandHandlers().entries()) {
    fresh.emplace(
        name, std::make_shared<macro::PreDefMacro>(entry.arguments.count, entry.arguments.optionalAt, entry.handler));
  }
  table.entries = std::move(fresh);
}
