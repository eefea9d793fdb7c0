#include "tex/parser/ParserSession.h"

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
