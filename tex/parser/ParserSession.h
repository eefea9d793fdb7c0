#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tex/parser/CommandTable.h"
#include "tex/parser/MacroManager.h"
#include "tex/parser/ParseContext.h"

namespace core {
class Formula;
}

// The parser's tables of one engine context: the command table and the macro
// manager with the commands and environments defined in LaTeX.
struct ParserTables {
  macro::MacroManager macros;
  macro::CommandTable commands;

  // Builds the command table and defines the LaTeX library.
  void prepare(bool& error, std::string& message);

  // Captures the definitions and the command table as they are now; calling
  // the result puts them back. A render saves them before its source may
  // define anything (see MacroManager::beforeChange) so that what one formula
  // defines does not outlive it. The tables are large and a formula defines a
  // few names: from the save on, the macro manager reports each name it
  // changes and only those are kept, with the conflict switch.
  std::function<void()> save();
};

namespace tex {
class SymbolTable;
struct ContextMappings;
}  // namespace tex

// The loader of alphabets on demand for a parse context: reads the alphabet
// registered for a block into the symbol table and the character maps.
std::function<void(fontManager::UnicodeBlock, bool&, std::string&)> alphabetLoader(tex::SymbolTable& symbols,
                                                                  tex::ContextMappings& mappings);

// Parses a render's source into `formula`: partial, first pass, math mode.
void parseSource(const ParseContext& ctx, const std::wstring& source, const std::shared_ptr<core::Formula>& formula,
                 bool& error, std::string& message);
