#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/para/DartTypes.h"
#include "gfx/para/Metrics.h"
#include "gfx/para/Run.h"
#include "gfx/para/TextStyle.h"

namespace gfx::para {

class ParagraphImpl;
class ParagraphPainter;
class ViewStateStream;

// The one line of a paragraph: its runs in visual order placed from the
// line's left edge, and its metrics. Coordinates are relative to the
// paragraph's top left corner plus the line's offset and shift.
class TextLine {
public:
  // A part of a run drawn with one style: glyphs pos .. pos + size - 1 of the
  // run, placed at x = position + fTextShift on the line.
  struct ClipContext {
    const Run* run = nullptr;
    size_t pos = 0;
    size_t size = 0;
    float fTextShift = 0;
    // The range's box on the line (its clusters' advances), line-relative.
    RectF clip;
    float fExcludedTrailingSpaces = 0;
    bool clippingNeeded = false;
  };

  // Style ranges break between glyph clusters.
  enum TextAdjustment { GlyphCluster = 0x01 };

  // For each run in visual order: the run, its offset on the line, its text
  // range; the visitor may set the width it took; return false to stop.
  using RunVisitor = std::function<bool(const Run* run, float runOffset, TextRange textRange, float* width)>;
  using RunStyleVisitor =
      std::function<void(TextRange textRange, const TextStyle& style, const ClipContext& context)>;

  TextLine() = default;
  TextLine(ParagraphImpl* owner, Point offset, float shift, float widthWithSpaces, float width, TextRange text,
           size_t runStart, size_t runEnd, InternalLineMetrics sizes);

  TextRange text() const { return fTextRange; }
  Point offset() const { return fOffset; }
  float shift() const { return fShift; }
  // Without and with trailing whitespace.
  float width() const { return fWidth; }
  float widthWithSpaces() const { return fWidthWithSpaces; }
  float height() const { return fSizes.height(); }
  float baseline() const { return fSizes.baseline(); }
  float alphabeticBaseline() const { return fSizes.alphabeticBaseline(); }
  float ideographicBaseline() const { return fSizes.ideographicBaseline(); }
  const InternalLineMetrics& sizes() const { return fSizes; }
  LineMetrics getMetrics() const;
  bool hasDecorations() const { return fHasDecorations; }

  // On one unbounded line no whitespace is a ghost: both forms visit every run.
  void iterateThroughVisualRuns(bool includingGhostSpaces, const RunVisitor& visitor) const;
  // Splits the run's part of textRange into ranges of equal style (by the
  // attributes of styleType); returns the width of the part.
  float iterateThroughSingleRunByStyles(TextAdjustment textAdjustment, const Run* run, float runOffset,
                                        TextRange textRange, StyleType styleType,
                                        const RunStyleVisitor& visitor) const;

  // byStyle draws every glyph as its outline path, range by range.
  void paint(ParagraphPainter* painter, float x, float y, bool byStyle) const;
  // Writes the glyphs of every style range into the view-state stream.
  void viewState(ViewStateStream& stream, float x, float y, bool flag) const;

  void getRectsForRange(TextRange textRange, RectHeightStyle heightStyle, RectWidthStyle widthStyle,
                        std::vector<TextBox>& boxes) const;
  void getRectsForPlaceholders(std::vector<TextBox>& boxes) const;
  PositionWithAffinity getGlyphPositionAtCoordinate(float dx) const;

  // Where a style's glyphs stand: the line's baseline plus the style's
  // shift, rounded to a whole pixel.
  float correctedBaseline(const TextStyle& style) const;

private:
  void paintDecorations(ParagraphPainter* painter, float x, float y) const;
  // The part of the line a cluster range takes, line-relative.
  RectF clusterBox(const Run& run, float left, float right, RectHeightStyle heightStyle) const;

  ParagraphImpl* fOwner = nullptr;
  Point fOffset;
  float fShift = 0;
  float fWidthWithSpaces = 0;
  float fWidth = 0;
  TextRange fTextRange;
  size_t fRunStart = 0;
  size_t fRunEnd = 0;
  InternalLineMetrics fSizes;
  bool fHasDecorations = false;
};

// The glyphs of one style range as outline paths (glyphs without an outline
// as glyphs), the paragraph's top left corner at (x, y).
void paintGlyphsByStyle(ParagraphPainter* painter, const TextLine& line, float x, float y, const TextStyle& style,
                        const TextLine::ClipContext& context);
// The glyphs of one style range as view-state records.
void writeTextRunViewState(ViewStateStream& stream, const TextLine& line, float x, float y, const TextStyle& style,
                           const TextLine::ClipContext& context);

}  // namespace gfx::para
