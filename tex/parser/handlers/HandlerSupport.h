#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tex/core/formula/Formula.h"
#include "tex/parser/ParseContext.h"

namespace element {
class SymbolElement;
}
class TeXParser;

// Helpers that several handler families share.

// False, with the error set, when the vector holds fewer than `count` strings.
bool hasArguments(const std::vector<std::wstring>& args, size_t count, bool& error);

// An argument text parsed with the first pass off; null, with the error set,
// when the parse fails or gives no formula.
std::shared_ptr<core::Formula> argumentFormula(const ParseContext& ctx, TeXParser& parser, const std::wstring& text,
                                               bool& error);

// A fresh copy of a named symbol; null, with the error and a message set, when
// the table lacks it.
std::shared_ptr<element::SymbolElement> requireSymbol(const ParseContext& ctx, const std::string& name, bool& error,
                                                      std::string& message);

// False, with the error and a "Dimension too large" message set, for a length
// that is not finite or longer than 2000 pt (em, ex and mu taken at 10 pt),
// so that a typed length cannot make a huge image.
bool lengthWithinBounds(uint8_t unit, float amount, bool& error, std::string& message);
