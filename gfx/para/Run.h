#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/para/DartTypes.h"
#include "gfx/para/Metrics.h"
#include "gfx/para/TextStyle.h"

namespace gfx::para {

// Glyphs shaped together: one font, one direction, one script, one style as
// far as fonts go. Glyphs are in visual order; positions are relative to the
// run's left edge on its baseline (the style's baseline shift not applied).
// A placeholder run has no glyphs, only its advance.
class Run {
public:
  size_t index() const { return fIndex; }
  const Font& font() const { return fFont; }
  size_t size() const { return fGlyphs.size(); }
  std::span<const uint16_t> glyphs() const { return fGlyphs; }
  std::span<const Point> positions() const { return fPositions; }
  // Per glyph, the UTF-16 offset (into the paragraph text) of the first unit
  // of its cluster.
  std::span<const uint32_t> clusterIndexes() const { return fClusterIndexes; }
  float posX(size_t i) const { return fPositions[i].x; }
  float posY(size_t i) const { return fPositions[i].y; }

  // x: the width; y: the height (descent - ascent).
  Point advance() const { return {fAdvance, fDescent - fAscent}; }
  // Where the run starts on the line, from the line's left edge.
  float offsetInLine() const { return fOffsetInLine; }

  bool isPlaceholder() const { return fPlaceholderIndex != kNoPlaceholder; }
  // The index of the placeholder among the paragraph's placeholders.
  size_t placeholderIndex() const { return fPlaceholderIndex; }

  bool leftToRight() const { return (fBidiLevel & 1) == 0; }
  TextDirection getTextDirection() const { return leftToRight() ? TextDirection::kLtr : TextDirection::kRtl; }
  uint8_t bidiLevel() const { return fBidiLevel; }
  TextRange textRange() const { return fTextRange; }

  // The font's (or placeholder's) extent about the baseline, y down.
  float ascent() const { return fAscent; }
  float descent() const { return fDescent; }
  float leading() const { return 0; }
  float baselineShift() const { return fBaselineShift; }

  // The first and one-past-last clusters of the run in the paragraph's
  // cluster list (ParagraphImpl::clusters), in visual order.
  size_t clusterStart() const { return fClusterStart; }
  size_t clusterEnd() const { return fClusterEnd; }

  static constexpr size_t kNoPlaceholder = static_cast<size_t>(-1);

private:
  friend class ParagraphImpl;
  friend class OneLineShaper;

  size_t fIndex = 0;
  Font fFont;
  std::vector<uint16_t> fGlyphs;
  std::vector<Point> fPositions;
  std::vector<uint32_t> fClusterIndexes;
  float fAdvance = 0;
  float fOffsetInLine = 0;
  float fAscent = 0;
  float fDescent = 0;
  float fBaselineShift = 0;
  uint8_t fBidiLevel = 0;
  TextRange fTextRange;
  size_t fPlaceholderIndex = kNoPlaceholder;
  size_t fClusterStart = 0;
  size_t fClusterEnd = 0;
};

// The smallest unit the text and the glyphs map onto each other in: one or
// more characters (a grapheme, a ligature) shaped into one or more glyphs.
class Cluster {
public:
  size_t runIndex() const { return fRunIndex; }
  // Glyphs of the run (visual order indices).
  size_t startPos() const { return fStart; }
  size_t endPos() const { return fEnd; }
  // UTF-16 units of the paragraph text.
  TextRange textRange() const { return fTextRange; }
  // Left edge inside the run, and width.
  float left() const { return fLeft; }
  float width() const { return fWidth; }
  float right() const { return fLeft + fWidth; }

private:
  friend class ParagraphImpl;
  friend class OneLineShaper;

  size_t fRunIndex = 0;
  size_t fStart = 0;
  size_t fEnd = 0;
  TextRange fTextRange;
  float fLeft = 0;
  float fWidth = 0;
};

}  // namespace gfx::para
