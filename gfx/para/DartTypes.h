#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/Geometry.h"

namespace gfx::para {

// A half-open range of UTF-16 units of the paragraph text (every index of
// this module counts UTF-16 units).
struct TextRange {
  size_t start = 0;
  size_t end = 0;

  size_t width() const { return end - start; }
  bool empty() const { return start >= end; }
  bool contains(size_t i) const { return i >= start && i < end; }
  bool operator==(const TextRange&) const = default;
};

enum class TextDirection { kRtl, kLtr };
enum class TextAlign { kLeft, kRight, kCenter, kJustify, kStart, kEnd };

// Which side of a boundary a position belongs to: downstream is the
// character after it, upstream the one before.
enum class Affinity { kUpstream, kDownstream };

struct PositionWithAffinity {
  int32_t position = 0;
  Affinity affinity = Affinity::kDownstream;
  bool operator==(const PositionWithAffinity&) const = default;
};

// kTight: each box as tall as its run's font (or placeholder);
// kMax: every box as tall as the line.
enum class RectHeightStyle { kTight, kMax };
// Boxes cover the glyphs' advances (kTight). On one unbounded line there is
// no free space to widen into, so kMax gives the same boxes.
enum class RectWidthStyle { kTight, kMax };

struct TextBox {
  RectF rect;
  TextDirection direction = TextDirection::kLtr;
  bool operator==(const TextBox&) const = default;
};

enum class TextBaseline { kAlphabetic, kIdeographic };

enum class PlaceholderAlignment {
  // The placeholder's baseline offset lies on the text baseline.
  kBaseline,
  // Bottom on the baseline.
  kAboveBaseline,
  // Top on the baseline.
  kBelowBaseline,
  // Top at the font's ascent.
  kTop,
  // Bottom at the font's descent.
  kBottom,
  // Centred between the font's ascent and descent.
  kMiddle,
};

}  // namespace gfx::para
