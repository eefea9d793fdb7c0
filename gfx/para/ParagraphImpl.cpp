#include "gfx/para/ParagraphImpl.h"

#include "gfx/para/CanvasParagraphPainter.h"

namespace gfx::para {

Paragraph::Paragraph(ParagraphStyle style, std::shared_ptr<FontCollection> fonts)
    : fParagraphStyle(std::move(style)), fFontCollection(std::move(fonts)) {}

Paragraph::~Paragraph() = default;

ParagraphImpl::ParagraphImpl(std::u16string text, ParagraphStyle style, std::vector<Block> blocks,
                             std::vector<Placeholder> placeholders, std::shared_ptr<FontCollection> fonts)
    : Paragraph(std::move(style), std::move(fonts)),
      fText(std::move(text)),
      fTextStyles(std::move(blocks)),
      fPlaceholders(std::move(placeholders)) {}

ParagraphImpl::~ParagraphImpl() = default;

void ParagraphImpl::layout(float width) { fWidth = width; }

void ParagraphImpl::viewState(ViewStateStream& stream, float x, float y, bool flag) const {
  for (const auto& line : fLines)
    line.viewState(stream, x, y, flag);
}

void ParagraphImpl::paint(ParagraphPainter* painter, float x, float y, bool byStyle) const {
  for (const auto& line : fLines)
    line.paint(painter, x, y, byStyle);
}

void ParagraphImpl::paint(Canvas* canvas, float x, float y, bool byStyle) const {
  CanvasParagraphPainter painter(canvas);
  paint(&painter, x, y, byStyle);
}

std::vector<TextBox> ParagraphImpl::getRectsForRange(unsigned start, unsigned end, RectHeightStyle rectHeightStyle,
                                                     RectWidthStyle rectWidthStyle) const {
  std::vector<TextBox> boxes;
  for (const auto& line : fLines)
    line.getRectsForRange({start, end}, rectHeightStyle, rectWidthStyle, boxes);
  return boxes;
}

std::vector<TextBox> ParagraphImpl::getRectsForPlaceholders() const {
  std::vector<TextBox> boxes;
  for (const auto& line : fLines)
    line.getRectsForPlaceholders(boxes);
  return boxes;
}

PositionWithAffinity ParagraphImpl::getGlyphPositionAtCoordinate(float dx, float) const {
  return fLines.empty() ? PositionWithAffinity{} : fLines.front().getGlyphPositionAtCoordinate(dx);
}

void ParagraphImpl::getLineMetrics(std::vector<LineMetrics>& metrics) const {
  metrics.clear();
  for (const auto& line : fLines)
    metrics.push_back(line.getMetrics());
}

size_t ParagraphImpl::clusterIndex(size_t utf16) const {
  return utf16 < fUnitToCluster.size() ? fUnitToCluster[utf16] : fClusters.size();
}

}  // namespace gfx::para
