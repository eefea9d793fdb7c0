#include "tex/parser/ParserSession.h"

#include "tex/core/fontManager/AlphabetLoader.h"
#include "tex/core/fontManager/FontRegistry.h"
#include "tex/element/AlphabetTables.h"
#include "tex/parser/LaTeXMacros.h"
#include "tex/parser/TeXParser.h"

void ParserTables::prepare(bool& error, std::string& message) {
  buildCommandTable(commands);
  defineLaTeXMacros(macros, commands, error, message);
  macros.changed = false;
}

std::function<void()> ParserTables::save() {
  return [this, codes = macros.commandCodes, defaults = macros.defaults, check = macros.conflictCheck,
          changed = macros.changed, entries = commands.entries]() mutable {
    macros.commandCodes = std::move(codes);
    macros.defaults = std::move(defaults);
    macros.conflictCheck = check;
    macros.changed = changed;
    commands.entries = std::move(entries);
  };
}

void parseSource(const ParseContext& ctx, const std::wstring& source, const std::shared_ptr<core::Formula>& formula,
                 bool& error, std::string& message) {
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
  auto loader = std::make_shared<Loader>(symbols, mappings);
  return [loader](fontManager::UnicodeBlock block, bool& error, std::string& message) {
    if (fontManager::isUnicodeBlockLoaded(block)) return;
    const auto& registrations = fontManager::alphabetRegistrations();
    const auto it = registrations.find(block);
    if (it == registrations.end() || !fontManager::unicodeBlockEquals(it->first, block)) return;
    fontManager::registerAlphabetOnDemand(loader->loading, loader->target, it->second, error, message);
  };
}
