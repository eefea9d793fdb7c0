/*
 * Prepares the tables a parser reads and undoes what one render defines. save() hooks the macro
 * manager so that a name is recorded before it changes; the function it returns removes the hook
 * and writes the records back into the same maps. Both closures hold a plain pointer to the
 * ParserTables, which must stay at its address while they can run. The rest parses a render's
 * source and makes the function that loads alphabets on demand.
 */
#include "tex/parser/ParserSession.h"

#include <optional>
#include <vector>

#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/element/AlphabetTables.h"
#include "tex/parser/LaTeXMacros.h"
#include "tex/parser/TeXParser.h"

void ParserTables::prepare(bool& error, std::string& message) {
  buildCommandTable(commands);
  defineLaTeXMacros(macros, commands, error, message);
  // Defining the library marks the macros as changed; left set, the flag would make
  // parsePredefinedFormula bypass the shared lookup.
  macros.changed = false;
}

namespace {

// What a name was before a change: each part absent or its value.
struct SavedName {
  std::wstring name;
  std::optional<std::wstring> code;
  std::optional<std::wstring> defaultText;
  std::optional<std::shared_ptr<macro::MacroInfo>> entry;
};

// An absent name gives nullopt, which stays distinct from a present but empty text: putBack erases
// the first and stores the second.
template <class Map>
auto valueOf(const Map& map, const std::wstring& name) -> std::optional<typename Map::mapped_type> {
  const auto it = map.find(name);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

template <class Map, class Value>
void putBack(Map& map, const std::wstring& name, std::optional<Value> value) {
  if (value) {
    map.insert_or_assign(name, std::move(*value));
  } else {
    map.erase(name);
  }
}

}  // namespace

std::function<void()> ParserTables::save() {
  auto saved = std::make_shared<std::vector<SavedName>>();
  macros.beforeDefinitionChange = [this, saved](const std::wstring& name) {
    saved->push_back({name, valueOf(macros.commandCodes, name), valueOf(macros.defaults, name),
                      valueOf(commands.entries, name)});
  };
  return [this, saved, check = macros.conflictCheck, changed = macros.changed] {
    macros.beforeDefinitionChange = nullptr;
    // Latest first, so that a name changed twice gets its first state back.
    for (auto it = saved->rbegin(); it != saved->rend(); ++it) {
      // A name that was undefined, then A, then B has the records "absent" and "A"; going
      // backwards writes A and then erases the name.
      putBack(macros.commandCodes, it->name, std::move(it->code));
      putBack(macros.defaults, it->name, std::move(it->defaultText));
      putBack(commands.entries, it->name, std::move(it->entry));
    }
    saved->clear();
    macros.conflictCheck = check;
    macros.changed = changed;
  };
}

void parseSource(const ParseContext& ctx, const std::wstring& source, const std::shared_ptr<core::Formula>& formula,
                 bool& error, std::string& message) {
  // parse() returns at once when the constructor failed, so one check after it covers both. Unlike
  // parseFormula, this leaves the caller's formula with the elements added before an error.
  TeXParser parser(ctx, true, source, formula, true, true);
  parser.parse(ctx);
  if (parser.hasError()) {
    error = true;
    message = parser.message();
  }
}

std::function<void(fontManager::UnicodeBlock, bool&, std::string&)> alphabetLoader(tex::SymbolTable& symbols,
                                                                  tex::ContextMappings& mappings) {
  struct Loader {
    Loader(tex::SymbolTable& s, tex::ContextMappings& m) : target(s, m) {}
    tex::AlphabetTables target;
    // Characters met while an alphabet loads start no other load.
    bool loading = false;
  };
  // Copies of the returned function share this one object, and so one loading flag.
  auto loader = std::make_shared<Loader>(symbols, mappings);
  return [loader](fontManager::UnicodeBlock block, bool& error, std::string& message) {
    if (fontManager::isUnicodeBlockLoaded(block)) return;
    const auto& registrations = fontManager::alphabetRegistrations();
    const auto it = registrations.find(block);
    // A key that find() returns but unicodeBlockEquals rejects counts as unregistered, which is no
    // error.
    if (it == registrations.end() || !fontManager::unicodeBlockEquals(it->first, block)) return;
    fontManager::registerAlphabetOnDemand(loader->loading, loader->target, it->second, error, message);
  };
}
