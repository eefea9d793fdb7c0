#pragma once

#include <string>
#include <string_view>

// Conversions between the UTF-8 strings of the rest of the program and the
// engine's wide strings, which hold UTF-16 code units (a character above
// U+FFFF is a surrogate pair).
//
// Both read up to the first zero element. Malformed input never turns into
// another valid character or a NUL: invalid or truncated UTF-8 sequences
// become U+FFFD, encoded surrogates and values above U+10FFFF are dropped,
// and unpaired surrogates in wide input are dropped. A wide unit above
// U+FFFF (a whole code point in a 32-bit wchar_t) is accepted as is.
std::wstring utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::wstring_view wide);

// Appends one code point (<= U+10FFFF, not a surrogate) as UTF-8.
void appendUtf8(std::string& out, char32_t cp);
