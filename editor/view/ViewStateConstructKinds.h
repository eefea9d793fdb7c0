#pragma once
// How the view-state records of the constructs are laid out after their
// 'P': a glyph name (compact length and bytes) where the kind writes one, a
// fixed number of bytes of their own, the outline reference of a single
// glyph ('G' records, 'Q', then a compact outline id) where the kind draws
// one, any glyph runs ('*'), then a fixed number of slot records. One row
// per construct kind.

#include <cstdint>

struct ViewStateConstructKind {
  uint8_t kind = 0;
  uint8_t payloadBytes = 0;
  uint8_t slotCount = 0;
  bool glyphName = false;
  bool glyphReference = false;
};

// The layout of a construct kind, or null for a kind that is not listed.
const ViewStateConstructKind* viewStateConstructKind(uint8_t kind);
