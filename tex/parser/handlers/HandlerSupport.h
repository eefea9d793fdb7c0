#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tex/parser/ParseContext.h"

class TeXParser;

// Pieces that many handler families share.
namespace handlers {

using ElementPtr = std::shared_ptr<element::Element>;

// False, with the error flag set, when the vector holds fewer than `count` strings.
bool hasArguments(const std::vector<std::wstring>& args, std::size_t count, bool& error);

// Parses an argument text as a sub-formula of `parser` (first pass off) and
// gives its root, null for an empty text. False, with the error flag set,
// when the parse fails or gives no formula.
bool parseRoot(const ParseContext& ctx, TeXParser& parser, const std::wstring& text, ElementPtr& root, bool& error);

// As parseRoot, with the first pass on (user commands in the text expand).
bool parseExpandedRoot(const ParseContext& ctx, TeXParser& parser, const std::wstring& text, ElementPtr& root,
                       bool& error);

// Sets the error flag and, when the handler has nothing to say, hands on what
// the parser itself reported (a reader's message would otherwise be lost).
void failWithParser(const TeXParser& parser, bool& error, std::string& message);

}  // namespace handlers
