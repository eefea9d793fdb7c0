#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tex/parser/ParseContext.h"

namespace core {
class ArrayFormula;
}
class TeXParser;

// Helpers that several handler families share.

// True when the argument vector holds entries 0 .. `last`; otherwise sets the
// error flag (no message).
bool hasArguments(const std::vector<std::wstring>& args, size_t last, bool& error);

// The array the parser fills, when it is in array mode. Otherwise sets the
// error flag and, when `outside` is given, that message.
core::ArrayFormula* currentArray(TeXParser& parser, const char* outside, bool& error, std::string& message);

// A colour argument read against the context's colour table; false (error set)
// when the context has no table.
bool readColor(const ParseContext& ctx, const std::wstring& text, uint32_t& color, bool& error);
