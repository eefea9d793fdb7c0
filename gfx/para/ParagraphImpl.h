#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/para/Paragraph.h"
#include "gfx/para/Run.h"
#include "gfx/para/TextLine.h"
#include "gfx/para/TextStyle.h"

namespace gfx::para {

// A style over a range of the text.
struct Block {
  TextRange fRange;
  TextStyle fStyle;
};

// A placeholder: its one unit of text, its box, and the text style around it.
struct Placeholder {
  TextRange fRange;
  PlaceholderStyle fStyle;
  TextStyle fTextStyle;
};

class ParagraphImpl final : public Paragraph {
public:
  ParagraphImpl(std::u16string text, ParagraphStyle style, std::vector<Block> blocks,
                std::vector<Placeholder> placeholders, std::shared_ptr<FontCollection> fonts);
  ~ParagraphImpl() override;

  void layout(float width) override;
  void viewState(ViewStateStream& stream, float x, float y, bool flag) const override;
  void paint(ParagraphPainter* painter, float x, float y, bool byStyle) const override;
  void paint(Canvas* canvas, float x, float y, bool byStyle) const override;

  std::vector<TextBox> getRectsForRange(unsigned start, unsigned end, RectHeightStyle rectHeightStyle,
                                        RectWidthStyle rectWidthStyle) const override;
  std::vector<TextBox> getRectsForPlaceholders() const override;
  PositionWithAffinity getGlyphPositionAtCoordinate(float dx, float dy) const override;
  void getLineMetrics(std::vector<LineMetrics>& metrics) const override;
  size_t lineNumber() const override { return fLines.size(); }
  int32_t unresolvedGlyphs() const override { return fUnresolvedGlyphs; }

  std::u16string_view text() const { return fText; }
  const ParagraphStyle& paragraphStyle() const { return fParagraphStyle; }
  const std::shared_ptr<FontCollection>& fontCollection() const { return fFontCollection; }
  std::span<const Block> styles() const { return fTextStyles; }
  std::span<const Placeholder> placeholders() const { return fPlaceholders; }

  std::span<TextLine> lines() { return fLines; }
  std::span<const TextLine> lines() const { return fLines; }
  // Runs in visual order (a run's index is its place here).
  std::span<const Run> runs() const { return fRuns; }
  const Run& run(size_t index) const { return fRuns[index]; }

  // Clusters run by run, in visual order within each run.
  std::span<const Cluster> clusters() const { return fClusters; }
  const Cluster& cluster(size_t index) const { return fClusters[index]; }
  // The cluster that holds a UTF-16 unit; the text length maps to the
  // cluster count (past the last). Units out of range give the same.
  size_t clusterIndex(size_t utf16) const;

private:
  friend class TextLine;
  friend class OneLineShaper;

  // The style of the block that holds a unit (the paragraph's text style
  // when none does).
  const TextStyle& styleAt(size_t utf16) const;

  std::u16string fText;
  std::vector<Block> fTextStyles;
  std::vector<Placeholder> fPlaceholders;
  std::vector<Run> fRuns;
  std::vector<Cluster> fClusters;
  std::vector<size_t> fUnitToCluster;
  std::vector<TextLine> fLines;
  int32_t fUnresolvedGlyphs = -1;
};

}  // namespace gfx::para
