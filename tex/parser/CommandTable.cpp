#include "tex/parser/CommandTable.h"

#include "tex/parser/data/CommandTableData.h"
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

MacroHandler HandlerRegistry::find(const std::wstring& name) const {
  const auto it = handlers.find(name);
  return it == handlers.end() ? nullptr : it->second;
}

const HandlerRegistry& commandHandlers() {
  static const HandlerRegistry registry = [] {
    HandlerRegistry r;
    registerHandlerFamilies(r);
    return r;
  }();
  return registry;
}

void buildCommandTable(macro::CommandTable& table) {
  const HandlerRegistry& handlers = commandHandlers();
  std::unordered_map<std::wstring, std::shared_ptr<macro::MacroInfo>, macro::CommandNameHash, std::equal_to<>> fresh;
  for (const auto& entry : parser_data::kCommands) {
    const MacroHandler handler = handlers.find(entry.name);
    if (!handler) continue;
    fresh.emplace(entry.name, std::make_shared<macro::PreDefMacro>(entry.count, entry.position, handler));
  }
  table.entries = std::move(fresh);
}
