#include "gfx/para/TextLine.h"

#include "gfx/para/ParagraphImpl.h"
#include "gfx/para/ParagraphPainter.h"
#include "gfx/para/ViewStateStream.h"

namespace gfx::para {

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
      fSizes(sizes) {}

LineMetrics TextLine::getMetrics() const { return {}; }

void TextLine::iterateThroughVisualRuns(bool, const RunVisitor&) const {}

float TextLine::iterateThroughSingleRunByStyles(TextAdjustment, const Run*, float, TextRange, StyleType,
                                                const RunStyleVisitor&) const {
  return 0;
}

void TextLine::paint(ParagraphPainter*, float, float, bool) const {}

void TextLine::viewState(ViewStateStream&, float, float, bool) const {}

void TextLine::getRectsForRange(TextRange, RectHeightStyle, RectWidthStyle, std::vector<TextBox>&) const {}

void TextLine::getRectsForPlaceholders(std::vector<TextBox>&) const {}

PositionWithAffinity TextLine::getGlyphPositionAtCoordinate(float) const { return {}; }

void TextLine::paintDecorations(ParagraphPainter*, float, float) const {}

float TextLine::correctedBaseline(const TextStyle&) const { return 0; }

}  // namespace gfx::para
