/*
 * Maps a code point to a font class by inclusive range tests, with 6 left for whatever matches
 * none.
 */
#include "editor/view/CharacterClass.h"

#include <cwctype>

namespace {

bool in(uint32_t c, uint32_t first, uint32_t last) { return c >= first && c <= last; }

}  // namespace

uint32_t characterClass(uint32_t c) {
  // The second range holds the mathematical bold and italic Greek letters and ends before the
  // mathematical digits at U+1D7CE.
  if (in(c, 0x0370, 0x03FF) || in(c, 0x1D6A8, 0x1D7CB))
    return 3;
  if (std::iswdigit(wint_t(c)))
    return 0;
  if (in(c, 'A', 'Z'))
    return 1;
  if (in(c, 'a', 'z'))
    return 2;
  if (c == 0x00B1 || c == 0x00B7 || c == 0x00D7 || c == 0x00F7 || in(c, 0x2100, 0x22FF) || in(c, 0x2980, 0x2AFF) ||
      in(c, 0x27C0, 0x27EF) || in(c, 0x25A0, 0x25FF))
    return 4;
  if (in(c, 0x4E00, 0x9FFF) || in(c, 0x3400, 0x4DBF) || in(c, 0x3000, 0x303F) || in(c, 0x3200, 0x33FF) ||
      in(c, 0x2E80, 0x2EFF))
    return 5;
  return 6;
}
