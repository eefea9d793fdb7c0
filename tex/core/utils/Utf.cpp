/*
 * Converts between UTF-8 and wide strings by going through whole code points in both directions.
 * Decoding gathers a lead byte and its continuation bytes, checks the result and emits one wide
 * unit or a surrogate pair. Encoding joins surrogate pairs first and then writes one to four bytes
 * per code point. Both directions stop at the first zero element.
 */
#include "tex/core/utils/Utf.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx, so the top two bits decide.
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

bool isSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

void appendUtf16(std::wstring& out, char32_t cp) {
  if (cp > 0xFFFF) {
    // The remaining 20 bits are split in halves: U+1F600 leaves 0xF600, whose upper ten bits give
    // D83D and lower ten DE00.
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<wchar_t>(cp));
  }
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  if (cp <= 0x7F) {
    out.push_back(static_cast<char>(cp));
  } else if (cp <= 0x7FF) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp <= 0xFFFF) {
    // Four, six and six bits follow the length marks: U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::wstring utf8ToWide(std::string_view utf8) {
  // Without a zero byte find returns npos, the largest size_t, and the minimum is the full length.
  const size_t end = std::min(utf8.find('\0'), utf8.size());
  std::wstring out;
  out.reserve(end);
  size_t i = 0;
  while (i < end) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++i;
      continue;
    }
    int need;
    char32_t cp;
    // The smallest code point that needs this many bytes; anything lower is an overlong form.
    char32_t minimum;
    if (b >= 0xC0 && b <= 0xDF) {
      need = 1, cp = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, cp = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF7) {
      need = 3, cp = b & 0x07, minimum = 0x10000;
    } else {
      // A stray continuation byte or a lead byte no encoding uses.
      out.push_back(static_cast<wchar_t>(kReplacement));
      ++i;
      continue;
    }
    ++i;
    int got = 0;
    // The byte that breaks a sequence is not consumed, so it is decoded on its own next: E2 82 41
    // gives U+FFFD and then "A".
    while (got < need && i < end && isContinuation(static_cast<unsigned char>(utf8[i]))) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
      ++i;
      ++got;
    }
    if (got < need || cp < minimum) {
      // Truncated sequence or overlong form (C0 80 would otherwise be a NUL).
      out.push_back(static_cast<wchar_t>(kReplacement));
      continue;
    }
    // The sequence has already been consumed, so skipping here drops the character whole, as with
    // F4 90 80 80, which decodes to 0x110000.
    if (isSurrogate(cp) || cp > 0x10FFFF)
      continue;
    appendUtf16(out, cp);
  }
  return out;
}

std::string wideToUtf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const auto u = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(wide[i]));
    if (u == 0)
      break;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < wide.size()) {
        const auto next = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(wide[i + 1]));
        if (next >= 0xDC00 && next <= 0xDFFF) {
          // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra increment skips the low
          // half; a unit that is no low surrogate stays for the next pass.
          appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
          ++i;
        }
      }
      continue;  // an unpaired high surrogate is dropped
    }
    if (isSurrogate(u))
      continue;  // a lone low surrogate is dropped
    appendUtf8(out, u > 0x10FFFF ? kReplacement : u);
  }
  return out;
}
