#pragma once
// How the view-state records of the constructs are laid out after their
// 'P': a fixed number of bytes of their own, any glyph runs ('*'), then a
// fixed number of slot records (or pieces of their own, see below). One
// row per construct kind.

#include <cstdint>

struct ViewStateConstructKind {
  uint8_t kind = 0;
  uint8_t payloadBytes = 0;
  uint8_t slotCount = 0;
  // When set, the bytes after 'P' piece by piece instead of payloadBytes:
  // 'b' a byte, 'f' a 4-byte float, 'd' an 8-byte float (all kept in the
  // payload), 'n' a glyph name (compact length and bytes), 'g' a glyph
  // reference (outline definitions, 'Q', then the outline's compact number).
  const char* pieces = nullptr;
};

// The layout of a construct kind, or null for a kind that is not listed.
const ViewStateConstructKind* viewStateConstructKind(uint8_t kind);
