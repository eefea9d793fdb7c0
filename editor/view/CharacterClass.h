#pragma once
// Which of the editor's fonts draws a character:
// 0 digit, 1 capital Latin, 2 small Latin, 3 Greek, 4 mathematical symbol,
// 5 CJK, 6 anything else. The first matching rule wins (Greek before digits).

#include <cstdint>

uint32_t characterClass(uint32_t codePoint);
