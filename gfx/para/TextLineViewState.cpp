/*
 * Writes one laid-out line as view-state records. Runs are visited in visual order and
 * placeholders are skipped; the rest are split into ranges of equal style, and each range sends
 * colour and font size first, then any new outlines, then its glyph records. The stream carries
 * its cached colour and size from one range to the next.
 */
#include <cmath>
#include <vector>

#include "gfx/para/ParagraphImpl.h"
#include "gfx/para/TextLine.h"
#include "gfx/para/ViewStateStream.h"

namespace gfx::para {

void writeTextRunViewState(ViewStateStream& stream, const TextLine& line, float x, float y, const TextStyle& style,
                           const TextLine::ClipContext& context) {
  const uint32_t argb = style.hasForeground() ? style.getForeground().color() : style.getColor();
  const Run& run = *context.run;
  const Font font = run.font();
  const float b = line.correctedBaseline(style);
  const float xBase = x + (line.shift() + line.offset().x) + context.fTextShift;
  const float yBase = y + line.offset().y + b;

  // Thousandths of each channel; the alpha is not written.
  auto thousandths = [](uint32_t channel) { return static_cast<int>(std::trunc(channel / 255.0 * 1000)); };
  // Fractions are cut off, not rounded: a channel of 128 gives 501.96 and is written as 501, while
  // 255 gives exactly 1000.
  stream.setColor(thousandths((argb >> 16) & 0xff), thousandths((argb >> 8) & 0xff), thousandths(argb & 0xff));
  stream.setFontSize(font.size());

  struct Kept {
    uint32_t id;
    double x;
    double y;
  };
  // Glyphs are collected before anything is written, because looking up an outline id may queue a
  // new definition, and flushOutlines has to run before the records that refer to it.
  std::vector<Kept> kept;
  for (size_t i = 0; i < context.size; ++i) {
    const size_t index = context.pos + i;
    if (index >= run.size())
      break;
    uint32_t id = 0;
    if (!stream.glyphOutlineId(font, run.glyphs()[index], id))
      continue;  // no outline, nothing to draw
    const Point pos = run.positions()[index];
    const float gx = pos.x + xBase;
    const float gy = pos.y + yBase;
    kept.push_back({id, gx, gy});
  }
  stream.flushFontSize();
  stream.flushColor();
  stream.flushOutlines();
  for (const Kept& k : kept)
    stream.writeGlyph(k.id, k.x, k.y);
}

void TextLine::viewState(ViewStateStream& stream, float x, float y, bool) const {
  iterateThroughVisualRuns(false, [&](const Run* run, float runOffset, TextRange range, float* width) {
    if (run->isPlaceholder())
      return true;
    *width = iterateThroughSingleRunByStyles(
        GlyphCluster, run, runOffset, range, StyleType::kAllAttributes,
        [&](TextRange, const TextStyle& style, const ClipContext& context) {
          writeTextRunViewState(stream, *this, x, y, style, context);
        });
    return true;
  });
}

}  // namespace gfx::para
