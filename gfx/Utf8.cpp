/*
 * Decodes UTF-8 in one pass: the lead byte sets how many continuation bytes may follow and the
 * smallest value allowed, and the finished value is then checked.
 */
#include "gfx/Utf8.h"

namespace gfx {

std::u32string decodeUtf8(std::string_view s, std::vector<size_t>* offsets) {
  std::u32string out;
  out.reserve(s.size());
  if (offsets) {
    offsets->clear();
    offsets->reserve(s.size() + 1);
  }
  size_t i = 0;
  while (i < s.size()) {
    if (offsets)
      offsets->push_back(i);
    const auto b = static_cast<unsigned char>(s[i]);
    ++i;
    if (b < 0x80) {
      out.push_back(b);
      continue;
    }
    // Stray continuation bytes, C0, C1 and F5 upwards give 0 and use up only themselves.
    const int need = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xC2 && b <= 0xDF ? 1 : 0;
    char32_t cp = need == 3 ? b & 0x07 : need == 2 ? b & 0x0F : b & 0x1F;
    const char32_t minimum = need == 3 ? 0x10000 : need == 2 ? 0x800 : 0x80;
    int got = 0;
    // Stops before a byte that does not continue the sequence, so E2 82 41 gives U+FFFD and then
    // 'A'.
    while (got < need && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
      ++i, ++got;
    }
    if (need == 0 || got < need || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      cp = 0xFFFD;
    out.push_back(cp);
  }
  if (offsets)
    offsets->push_back(s.size());
  return out;
}

}  // namespace gfx
