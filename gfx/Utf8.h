#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// Decodes UTF-8 into code points; each invalid or truncated sequence, overlong
// form, encoded surrogate or value above U+10FFFF becomes one U+FFFD. When
// offsets is given it receives each code point's byte offset, plus one entry
// for the end of the text.
std::u32string decodeUtf8(std::string_view utf8, std::vector<size_t>* offsets = nullptr);

}  // namespace gfx
