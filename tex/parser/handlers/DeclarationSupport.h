#pragma once

#include <memory>
#include <string>

#include "tex/parser/ParseContext.h"

class TeXParser;

// Declarations (\bf, \large, \displaystyle, ...) take no argument: they act on
// what follows them up to the end of the current group or array cell.
namespace handlers {

enum class ScopeMode {
  // The rest is read in the mode the declaration stood in (text or math).
  Surrounding,
  // The rest is read in math mode whatever the surrounding mode.
  Math,
};

// Reads the rest of the current group or cell (leaving the parser on its
// terminator) and parses it as one sub-formula with the first pass off. False,
// with the error flag set (and the reader's message, when it gave one), when
// the rest cannot be read or parsed. An empty
// rest gives an empty element (Surrounding) or no root (Math).
// The text a declaration governs, unparsed: the rest of the current array
// cell in array mode, else the rest of the current group (to the end of the
// text at top level).
std::wstring declarationScope(TeXParser& parser);

bool parseDeclarationScope(const ParseContext& ctx, TeXParser& parser, ScopeMode mode,
                           std::shared_ptr<element::Element>& root, bool& error, std::string& message);

}  // namespace handlers
