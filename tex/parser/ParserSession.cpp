#include "tex/parser/ParserSession.h"

#include "tex/core/fontManager/AlphabetLoader.h"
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

std::function<void(uint16_t, bool&, std::string&)> alphabetLoader(tex::SymbolTable& symbols,
                                                                  tex::ContextMappings& mappings) {
  struct Loader {
    Loader(tex::SymbolTable& s, tex::ContextMappings& m) : target(s, m) {}
    tex::AlphabetTables target;
    // Characters met while an alphabet loads start no other load.
    bool loading = false;
  };
  auto loader = std::make_shared<Loader>(symbols, mappings);
  return [loader](uint16_t c, bool& error, std::string& message) {
    fontManager::loadAlphabetForCharacter(c, loader->loading, loader->target, error, message);
  };
}
