#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tex/element/Dimension.h"
#include "tex/parser/ParseContext.h"

namespace core {
class ArrayFormula;
}
class TeXParser;
namespace element {
class SymbolElement;
}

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

// An element with one atom type on both sides.
ElementPtr typedAtom(uint8_t atomType, ElementPtr e);

// A space of the given width and height (depth 0), both in `unit`.
ElementPtr explicitSpace(float width, float height, int8_t unit);

// True when the text holds nothing but blanks.
bool isBlank(const std::wstring& text);

// Lengths written in a source are bounded so that one command cannot ask for a
// box no surface can hold. Sets the error "The length <text> is too large!"
// and returns false when |amount| of `unit` is more than about 3.5 m.
bool lengthWithinBounds(uint8_t unit, float amount, const std::wstring& text, bool& error, std::string& message);

// Reads a dimension argument ("2.5em", "3pt") and refuses one beyond the
// bound above.
bool readDimension(const std::wstring& text, tex::Dimension& d, bool& error, std::string& message);

// A fresh copy of a named symbol of the table; null, with the error and
// "Unknown symbol: <name>" set, when the table lacks it.
std::shared_ptr<element::SymbolElement> requireSymbol(const ParseContext& ctx, const std::string& name, bool& error,
                                                      std::string& message);

// The array the parser fills, when it is in array mode. Otherwise sets the
// error flag and, when `outside` is given, that message.
core::ArrayFormula* currentArray(TeXParser& parser, const char* outside, bool& error, std::string& message);

// A colour argument read against the context's colour table (opaque black
// without one).
uint32_t readColour(const ParseContext& ctx, const std::wstring& text);

}  // namespace handlers
