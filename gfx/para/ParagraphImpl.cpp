/*
 * Lays the text out as a single line and answers painting, box and hit queries through it. Layout
 * has OneLineShaper fill the runs and clusters, takes the line's height from the runs and its
 * width from both, and turns the alignment into a shift, all kept in one TextLine. Before layout
 * there is no line, so painting draws nothing and box queries return empty lists.
 */
#include "gfx/para/ParagraphImpl.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "gfx/para/CanvasParagraphPainter.h"
#include "gfx/para/OneLineShaper.h"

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

void ParagraphImpl::layout(float width) {
  fWidth = width;
  // Without this, a second layout would leave two lines in the list.
  fLines.clear();
  OneLineShaper(*this).shape();

  InternalLineMetrics sizes;
  float widthWithSpaces = 0;
  if (fRuns.empty()) {
    // An empty line is as tall as the font of its style.
    const TextStyle& style = fTextStyles.empty() ? fParagraphStyle.getTextStyle() : fTextStyles.front().fStyle;
    std::shared_ptr<Typeface> tf = style.getTypeface();
    // The style's own typeface wins, then the first match for its families, then the collection's
    // default.
    if (!tf && !style.getFontFamilies().empty()) {
      auto found = fFontCollection->findTypefaces(style.getFontFamilies(), style.getFontStyle());
      if (!found.empty())
        tf = found.front();
    }
    const FontMetrics m = Font(tf ? tf : fFontCollection->defaultTypeface(), style.getFontSize()).metrics();
    sizes = InternalLineMetrics(m.ascent, m.descent, 0);
  } else {
    // The first run seeds the extent. Extents include the baseline shift, so a raised or lowered
    // run counts where it is drawn.
    sizes = InternalLineMetrics(fRuns.front().ascent() + fRuns.front().baselineShift(),
                                fRuns.front().descent() + fRuns.front().baselineShift(), 0);
    for (const Run& run : fRuns) {
      sizes.add(run.ascent() + run.baselineShift(), run.descent() + run.baselineShift());
      widthWithSpaces += run.advance().x;
    }
  }

  // Trailing whitespace (at the logical end) does not count in the width.
  size_t end = fText.size();
  // Testing single units is enough, as no whitespace character needs a surrogate pair. For "ab"
  // and two spaces, end is 2; for text of spaces alone it is 0 and the line width becomes 0.
  while (end > 0 && u_isUWhiteSpace(fText[end - 1]))
    --end;
  float trailing = 0;
  for (const Cluster& c : fClusters)
    if (c.textRange().start >= end)
      trailing += c.width();
  const float lineWidth = widthWithSpaces - trailing;

  float shift = 0;
  // An infinite width would give an infinite shift, and a line wider than the layout stays at the
  // left edge. With width 100 and line width 60, right alignment shifts by 40 and centre by 20.
  if (std::isfinite(width) && width > lineWidth) {
    const TextAlign align = fParagraphStyle.effectiveAlign();
    if (align == TextAlign::kRight)
      shift = width - lineWidth;
    else if (align == TextAlign::kCenter)
      shift = (width - lineWidth) / 2;
  }
  // The line keeps a pointer to this paragraph and reads runs and clusters through it, so it must
  // not outlive the paragraph.
  fLines.emplace_back(this, Point{0, 0}, shift, widthWithSpaces, lineWidth, TextRange{0, fText.size()}, 0,
                      fRuns.size(), sizes);

  fHeight = sizes.height();
  fAlphabeticBaseline = sizes.alphabeticBaseline();
  fIdeographicBaseline = sizes.ideographicBaseline();
  // One line never breaks, so the narrowest and the widest layout agree.
  fMaxIntrinsicWidth = widthWithSpaces;
  fMinIntrinsicWidth = widthWithSpaces;
  fLongestLine = lineWidth;
  fExceededMaxLines = false;
}

const TextStyle& ParagraphImpl::styleAt(size_t utf16) const {
  // Finds the first block ending after the unit, which needs blocks sorted by end. With {0, 3} and
  // {3, 5}, unit 3 gets the second. The empty block {0, 0} matches no unit.
  auto it = std::upper_bound(fTextStyles.begin(), fTextStyles.end(), utf16,
                             [](size_t u, const Block& b) { return u < b.fRange.end; });
  if (it != fTextStyles.end() && it->fRange.start <= utf16)
    return it->fStyle;
  return fParagraphStyle.getTextStyle();
}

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

// The vertical coordinate is ignored, since there is at most one line.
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
