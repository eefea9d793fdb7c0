#pragma once
// How the view-state records of the constructs are laid out after their
// 'P': a fixed number of bytes of their own, any glyph runs ('*'), then a
// fixed number of slot records. One row per construct kind.

#include <cstdint>

struct ViewStateConstructKind {
  uint8_t kind = 0;
  uint8_t payloadBytes = 0;
  uint8_t slotCount = 0;
};

// The layout of a construct kind, or null for a kind that is not listed.
const ViewStateConstructKind* viewStateConstructKind(uint8_t kind);
