/*
 * Draws one line, reports its metrics and maps between its text and x positions, reading runs and
 * clusters from the owning paragraph. Painting walks the runs from left to right, cuts each into
 * stretches of clusters that agree on a style aspect, and passes the stretches to a visitor that
 * draws glyphs; a second walk adds decorations. Run offsets count from the line's left edge, so
 * the line offset and alignment shift are added on output and subtracted in hit testing. Box and
 * hit queries go through the clusters directly.
 */
#include "gfx/para/TextLine.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "gfx/para/ParagraphImpl.h"
#include "gfx/para/ParagraphPainter.h"

namespace gfx::para {

namespace {

// Both ranges are half-open, so [2, 4) and [4, 6) touch without intersecting.
bool intersects(TextRange cluster, TextRange range) {
  return cluster.start < range.end && range.start < cluster.end;
}

// A default paint (no anti-aliasing, as the module's own) with the colour,
// unless the style brings a paint. Glyphs take their smoothing from the font.
Paint paintOf(const TextStyle& style) {
  if (style.hasForeground())
    return style.getForeground();
  Paint paint;
  paint.setColor(style.getColor());
  return paint;
}

}  // namespace

TextLine::TextLine(ParagraphImpl* owner, Point offset, float shift, float widthWithSpaces, float width, TextRange text,
                   size_t runStart, size_t runEnd, InternalLineMetrics sizes)
    : fOwner(owner),
      fOffset(offset),
      fShift(shift),
      fWidthWithSpaces(widthWithSpaces),
      fWidth(width),
      fTextRange(text),
      fRunStart(runStart),
      fRunEnd(runEnd),
      fSizes(sizes) {
  // Settled once here so that paint can skip the decoration pass. Placeholder blocks do not count,
  // as that pass draws nothing for them.
  for (const Block& block : owner->styles())
    if (!block.fStyle.isPlaceholder() && block.fStyle.getDecorationType() != kNoDecoration)
      fHasDecorations = true;
}

LineMetrics TextLine::getMetrics() const {
  LineMetrics m;
  m.fStartIndex = fTextRange.start;
  m.fEndIndex = fTextRange.end;
  const std::u16string_view text = fOwner->text();
  size_t end = fTextRange.end;
  while (end > fTextRange.start && u_isUWhiteSpace(text[end - 1]))
    --end;
  m.fEndExcludingWhitespaces = end;
  m.fEndIncludingNewline = fTextRange.end;
  m.fHardBreak = true;
  // The stored ascent is negative above the baseline (y down); the reported one has its sign
  // turned, so -12 becomes 12.
  m.fAscent = -fSizes.ascent();
  m.fDescent = fSizes.descent();
  m.fUnscaledAscent = -fSizes.ascent();
  m.fHeight = fSizes.height();
  m.fWidth = fWidth;
  m.fLeft = fOffset.x + fShift;
  m.fBaseline = fOffset.y + fSizes.baseline();
  m.fLineNumber = 0;
  return m;
}

// Distance from the line's top to the style's baseline, rounded to a whole number with halves
// going up: 12.5 gives 13 and -2.5 gives -2, where std::round would give -3.
float TextLine::correctedBaseline(const TextStyle& style) const {
  const float sum = fSizes.leading() * 0.5f - fSizes.ascent() + style.getBaselineShift();
  return static_cast<float>(std::floor(static_cast<double>(sum) + 0.5));
}

// Visits runs in visual order until the visitor returns false. The width it may write through the
// pointer is a local copy and is dropped.
void TextLine::iterateThroughVisualRuns(bool, const RunVisitor& visitor) const {
  for (size_t r = fRunStart; r < fRunEnd; ++r) {
    const Run& run = fOwner->fRuns[r];
    float width = run.advance().x;
    if (!visitor(&run, run.offsetInLine(), run.textRange(), &width))
      break;
  }
}

// Top and bottom include the line's offset, but left and right pass through as given, so the
// caller picks the horizontal frame: painting passes line-relative edges, the box queries shifted
// ones.
RectF TextLine::clusterBox(const Run& run, float left, float right, RectHeightStyle heightStyle) const {
  if (heightStyle == RectHeightStyle::kMax)
    return {left, fOffset.y, right, fOffset.y + fSizes.height()};
  const float baseline = fOffset.y + fSizes.baseline() + run.baselineShift();
  return {left, baseline + run.ascent(), right, baseline + run.descent()};
}

// Visits the stretches of a run that lie in textRange and match in styleType, and returns their
// summed width. Clusters are taken whole even when the range covers just part of one.
float TextLine::iterateThroughSingleRunByStyles(TextAdjustment, const Run* run, float runOffset, TextRange textRange,
                                                StyleType styleType, const RunStyleVisitor& visitor) const {
  // A placeholder is visited once as a whole, without testing textRange; its context has no glyph
  // range set.
  if (run->isPlaceholder()) {
    ClipContext context;
    context.run = run;
    context.fTextShift = runOffset;
    context.clip = clusterBox(*run, runOffset, runOffset + run->advance().x, RectHeightStyle::kTight);
    visitor(run->textRange(), fOwner->styleAt(run->textRange().start), context);
    return run->advance().x;
  }
  const auto clusters = fOwner->clusters();
  float total = 0;
  for (size_t c = run->clusterStart(); c < run->clusterEnd();) {
    const Cluster& first = clusters[c];
    if (!intersects(first.textRange(), textRange)) {
      ++c;
      continue;
    }
    // The style at a cluster's first unit stands for the entire cluster, so a ligature across a
    // style border is not split.
    const TextStyle& style = fOwner->styleAt(first.textRange().start);
    TextRange range = first.textRange();
    size_t glyphStart = first.startPos(), glyphEnd = first.endPos();
    float left = first.left(), right = first.right();
    size_t e = c + 1;
    for (; e < run->clusterEnd(); ++e) {
      const Cluster& next = clusters[e];
      if (!intersects(next.textRange(), textRange) ||
          !fOwner->styleAt(next.textRange().start).matchOneAttribute(styleType, style))
        break;
      // Visual order runs backwards through right-to-left text: clusters [4, 5) then [3, 4) must
      // join to [3, 5), hence min and max on both ends.
      range.start = std::min(range.start, next.textRange().start);
      range.end = std::max(range.end, next.textRange().end);
      glyphStart = std::min(glyphStart, next.startPos());
      glyphEnd = std::max(glyphEnd, next.endPos());
      left = std::min(left, next.left());
      right = std::max(right, next.right());
    }
    ClipContext context;
    context.run = run;
    context.pos = glyphStart;
    context.size = glyphEnd - glyphStart;
    context.fTextShift = runOffset;
    context.clip = clusterBox(*run, runOffset + left, runOffset + right, RectHeightStyle::kTight);
    visitor(range, style, context);
    total += right - left;
    // Resumes at the cluster that ended the stretch, which may start the next one or be skipped as
    // out of range.
    c = e;
  }
  return total;
}

// Draws a stretch glyph by glyph as outlines moved to their final place. A glyph without an
// outline is drawn through drawGlyphs instead, with the same origin.
void paintGlyphsByStyle(ParagraphPainter* painter, const TextLine& line, float x, float y, const TextStyle& style,
                        const TextLine::ClipContext& context) {
  const Paint paint = paintOf(style);
  const float b = line.correctedBaseline(style);
  const float w = line.shift() + line.offset().x + x + context.fTextShift;
  const float h = line.offset().y + y + b;
  const Run& run = *context.run;
  Path outline;
  for (size_t i = 0; i < context.size; ++i) {
    const size_t index = context.pos + i;
    if (index >= run.size())
      break;
    const uint16_t glyph = run.glyphs()[index];
    const Point pos = run.positions()[index];
    if (run.font().getPath(glyph, outline)) {
      outline.offset(pos.x + w, pos.y + h);
      painter->drawPath(outline, paint);
    } else {
      painter->drawGlyphs(1, &glyph, &pos, {w, h}, run.font(), paint);
    }
  }
}

void TextLine::paint(ParagraphPainter* painter, float x, float y, bool byStyle) const {
  iterateThroughVisualRuns(false, [&](const Run* run, float runOffset, TextRange range, float* width) {
    if (run->isPlaceholder())
      return true;
    // Plain drawing needs a new stretch just where the foreground changes; outline drawing splits
    // at a change in any attribute.
    const StyleType type = byStyle ? StyleType::kAllAttributes : StyleType::kForeground;
    *width = iterateThroughSingleRunByStyles(
        GlyphCluster, run, runOffset, range, type, [&](TextRange, const TextStyle& style, const ClipContext& context) {
          if (byStyle) {
            paintGlyphsByStyle(painter, *this, x, y, style, context);
            return;
          }
          // Positions count from the run's left edge, even for a stretch that begins mid-run, so
          // the origin uses the run's offset and not the stretch's left edge.
          const Point origin{x + fShift + fOffset.x + context.fTextShift, y + fOffset.y + correctedBaseline(style)};
          painter->drawGlyphs(static_cast<int>(context.size), run->glyphs().data() + context.pos,
                              run->positions().data() + context.pos, origin, run->font(), paintOf(style));
        });
    return true;
  });
  // Drawn after the glyphs so that a line-through lies over them.
  if (fHasDecorations)
    paintDecorations(painter, x, y);
}

void TextLine::paintDecorations(ParagraphPainter* painter, float x, float y) const {
  iterateThroughVisualRuns(false, [&](const Run* run, float runOffset, TextRange range, float*) {
    if (run->isPlaceholder())
      return true;
    // Lines are drawn per stretch within a run, so dashes and waves start afresh at a run border,
    // and thickness follows that run's font.
    iterateThroughSingleRunByStyles(
        GlyphCluster, run, runOffset, range, StyleType::kDecorations,
        [&](TextRange, const TextStyle& style, const ClipContext& context) {
          const Decoration& d = style.getDecoration();
          if (d.fType == kNoDecoration)
            return;
          const Font& font = run->font();
          const auto tf = font.typefaceOrDefault();
          const float size = font.size();
          // The typeface's value is scaled by the font size; without one, size 28 gives a
          // thickness of 2.
          float thickness = tf && tf->metrics().underlineThickness > 0 ? tf->metrics().underlineThickness * size
                                                                         : size / 14;
          thickness *= d.fThicknessMultiplier;
          const FontMetrics metrics = font.metrics();
          const float baseline = y + fOffset.y + correctedBaseline(style);
          // The clip already includes the run's offset in the line, so that is not added again.
          const float x0 = x + fShift + fOffset.x + context.clip.left;
          const float x1 = x + fShift + fOffset.x + context.clip.right;
          std::vector<float> dashes;
          // Dash lengths grow with the stroke: at thickness 2, dots are 2 on and 2 off, dashes 8
          // on and 4 off.
          if (d.fStyle == TextDecorationStyle::kDotted)
            dashes = {thickness, thickness};
          else if (d.fStyle == TextDecorationStyle::kDashed)
            dashes = {4 * thickness, 2 * thickness};
          const ParagraphPainter::DecorationStyle stroke(d.fColor, thickness, dashes);
          auto drawAt = [&](float lineY) {
            if (d.fStyle == TextDecorationStyle::kWavy) {
              Path wave;
              // Each arc spans twice the thickness, bulging up and down in turn. At thickness 1.5
              // arcs are 3 long and peak 1.5 from the line, as a quadratic curve reaches half its
              // control point's height. The last arc ends at x1.
              const float half = thickness * 2;
              wave.moveTo(x0, lineY);
              int k = 0;
              for (float wx = x0; wx < x1; wx += half, ++k)
                wave.quadTo(wx + half / 2, lineY + ((k & 1) != 0 ? half : -half), std::min(wx + half, x1), lineY);
              painter->drawPath(wave, stroke);
              return;
            }
            painter->drawLine(x0, lineY, x1, lineY, stroke);
            // The offset is between centres, so the gap between the two strokes is one thickness.
            if (d.fStyle == TextDecorationStyle::kDouble)
              painter->drawLine(x0, lineY + 2 * thickness, x1, lineY + 2 * thickness, stroke);
          };
          if ((d.fType & kUnderline) != 0)
            drawAt(baseline + (tf && tf->metrics().underlinePosition > 0 ? tf->metrics().underlinePosition * size
                                                                         : thickness));
          // Ascent is negative; half a thickness down puts the stroke's top edge on it.
          if ((d.fType & kOverline) != 0)
            drawAt(baseline + metrics.ascent + thickness / 2);
          if ((d.fType & kLineThrough) != 0)
            drawAt(baseline - (metrics.xHeight > 0 ? metrics.xHeight : -metrics.ascent / 2) / 2);
        });
    return true;
  });
}

void TextLine::getRectsForRange(TextRange textRange, RectHeightStyle heightStyle, RectWidthStyle,
                                std::vector<TextBox>& boxes) const {
  // An empty range inside a wide cluster, such as [1, 1) in [0, 2), would pass the intersection
  // test.
  if (textRange.empty())
    return;
  const auto clusters = fOwner->clusters();
  const float dx = fOffset.x + fShift;
  for (size_t r = fRunStart; r < fRunEnd; ++r) {
    const Run& run = fOwner->fRuns[r];
    for (size_t c = run.clusterStart(); c < run.clusterEnd(); ++c) {
      const Cluster& cluster = clusters[c];
      if (!intersects(cluster.textRange(), textRange))
        continue;
      const float left = dx + run.offsetInLine() + cluster.left();
      const RectF rect = clusterBox(run, left, left + cluster.width(), heightStyle);
      const TextDirection direction = run.getTextDirection();
      // Touching boxes of one direction and height become one.
      if (!boxes.empty()) {
        TextBox& last = boxes.back();
        // Clusters come from left to right, so comparing the last right edge with the new left one
        // is enough; the tolerance absorbs rounding in the summed offsets. Boxes can also join
        // across runs.
        if (last.direction == direction && last.rect.top == rect.top && last.rect.bottom == rect.bottom &&
            std::abs(last.rect.right - rect.left) < 0.01f) {
          last.rect.right = rect.right;
          continue;
        }
      }
      boxes.push_back({rect, direction});
    }
  }
}

void TextLine::getRectsForPlaceholders(std::vector<TextBox>& boxes) const {
  std::vector<const Run*> placeholders;
  for (size_t r = fRunStart; r < fRunEnd; ++r)
    if (fOwner->fRuns[r].isPlaceholder())
      placeholders.push_back(&fOwner->fRuns[r]);
  // Runs are in visual order, which right-to-left text reverses; sorting by placeholder index
  // restores text order.
  std::sort(placeholders.begin(), placeholders.end(),
            [](const Run* a, const Run* b) { return a->placeholderIndex() < b->placeholderIndex(); });
  for (const Run* run : placeholders) {
    const float left = fOffset.x + fShift + run->offsetInLine();
    boxes.push_back({clusterBox(*run, left, left + run->advance().x, RectHeightStyle::kTight),
                     run->getTextDirection()});
  }
}

PositionWithAffinity TextLine::getGlyphPositionAtCoordinate(float dx) const {
  dx -= fOffset.x + fShift;
  const auto clusters = fOwner->clusters();
  // The boundary on a cluster's left or right edge: for right-to-left text
  // the left edge is the cluster's logical end.
  auto edge = [&](const Run& run, const Cluster& cluster, bool rightEdge) -> PositionWithAffinity {
    // The left edge is the start in left-to-right text, the right edge in right-to-left. For a
    // right-to-left cluster [3, 4), the left edge gives offset 4, upstream.
    const bool start = rightEdge != run.leftToRight();
    if (start)
      return {static_cast<int32_t>(cluster.textRange().start), Affinity::kDownstream};
    return {static_cast<int32_t>(cluster.textRange().end), Affinity::kUpstream};
  };
  const Run* lastRun = nullptr;
  const Cluster* lastCluster = nullptr;
  for (size_t r = fRunStart; r < fRunEnd; ++r) {
    const Run& run = fOwner->fRuns[r];
    for (size_t c = run.clusterStart(); c < run.clusterEnd(); ++c) {
      const Cluster& cluster = clusters[c];
      const float left = run.offsetInLine() + cluster.left();
      // Left of the first cluster snaps to its left edge.
      if (lastCluster == nullptr && dx < left)
        return edge(run, cluster, false);
      // The nearer edge wins, with the middle going right: in a cluster at 10 of width 8, 13 picks
      // the left edge and 14 the right. Offsets inside a cluster are not returned.
      if (dx < left + cluster.width())
        return edge(run, cluster, dx >= left + cluster.width() / 2);
      lastRun = &run;
      lastCluster = &cluster;
    }
  }
  if (lastCluster == nullptr)
    return {0, Affinity::kDownstream};
  // Past the last cluster, trailing whitespace included, the rightmost edge is used.
  return edge(*lastRun, *lastCluster, true);
}

}  // namespace gfx::para
