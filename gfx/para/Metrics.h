#pragma once

#include <cstddef>

namespace gfx::para {

// Metrics of a laid-out line, positive distances in pixels from the top of
// the paragraph (y down).
struct LineMetrics {
  size_t fStartIndex = 0;
  size_t fEndIndex = 0;
  size_t fEndExcludingWhitespaces = 0;
  size_t fEndIncludingNewline = 0;
  bool fHardBreak = false;
  // Above the baseline (positive), below it, and their sum.
  double fAscent = 0;
  double fDescent = 0;
  double fUnscaledAscent = 0;
  double fHeight = 0;
  double fWidth = 0;
  double fLeft = 0;
  // The baseline's distance from the top of the paragraph.
  double fBaseline = 0;
  size_t fLineNumber = 0;
};

// The vertical extent of a run or line about its baseline, y down: ascent is
// negative. Leading is always 0 (one line, nothing between lines).
class InternalLineMetrics {
public:
  InternalLineMetrics() = default;
  InternalLineMetrics(float ascent, float descent, float leading)
      : fAscent(ascent), fDescent(descent), fLeading(leading) {}

  float ascent() const { return fAscent; }
  float descent() const { return fDescent; }
  float leading() const { return fLeading; }
  float height() const { return fDescent - fAscent + fLeading; }
  // From the top of the line.
  float baseline() const { return fLeading / 2 - fAscent; }
  float alphabeticBaseline() const { return baseline(); }
  // The ideographic baseline lies at the descent.
  float ideographicBaseline() const { return fDescent - fAscent + fLeading / 2; }
  float deltaBaselines() const { return fDescent; }

  void add(float ascent, float descent) {
    if (ascent < fAscent)
      fAscent = ascent;
    if (descent > fDescent)
      fDescent = descent;
  }

private:
  float fAscent = 0;
  float fDescent = 0;
  float fLeading = 0;
};

}  // namespace gfx::para
