#pragma once
// The views hold text as UTF-16; the document model and the fonts take UTF-8.

#include <string>
#include <string_view>

// Surrogate pairs become one character; a lone surrogate, which UTF-8 cannot
// carry, becomes U+FFFD so the document stays readable.
std::string utf16ToUtf8(const std::u16string& text);

// Characters beyond the Basic Multilingual Plane become surrogate pairs;
// invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
