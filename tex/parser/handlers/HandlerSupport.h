#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tex/parser/ParseContext.h"

class TeXParser;

// Small pieces that several handler families share.

// True when the vector holds index `last`; otherwise sets the error (no message).
bool argumentsHold(const std::vector<std::wstring>& args, size_t last, bool& error);

// The root of `text` parsed as an argument of the command `parser` met. A
// partial parse that finds nothing gives an empty element. Null with the
// error set when the argument fails.
std::shared_ptr<element::Element> argumentRoot(const ParseContext& ctx, TeXParser& parser, const std::wstring& text,
                                               bool& error);

// The root of `text` parsed without the first pass; null (no error) when
// nothing was built, null with the error set when the argument fails.
std::shared_ptr<element::Element> argumentRootOrNone(const ParseContext& ctx, TeXParser& parser,
                                                     const std::wstring& text, bool& error);

// What a declaration governs: the rest of the current array cell in array
// mode, else the rest of the current group (to the end of the text at top level).
std::wstring declarationScope(TeXParser& parser);

// True when the text holds nothing but blanks.
bool isBlank(const std::wstring& text);

// Lengths written in a source are bounded so that one command cannot ask for a
// box no surface can hold. Sets the error "The length <text> is too large!"
// and returns false when |amount| of `unit` is more than about 3.5 m.
bool lengthWithinBounds(uint8_t unit, float amount, const std::wstring& text, bool& error, std::string& message);
