#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/para/DartTypes.h"
#include "gfx/para/FontCollection.h"
#include "gfx/para/Metrics.h"
#include "gfx/para/ParagraphStyle.h"

namespace gfx {
class Canvas;
}

namespace gfx::para {

class ParagraphPainter;
class ViewStateStream;

// A laid-out paragraph of styled text and placeholders on one line. Made by
// ParagraphBuilder; measures are valid after layout.
class Paragraph {
public:
  Paragraph(ParagraphStyle style, std::shared_ptr<FontCollection> fonts);
  virtual ~Paragraph();
  Paragraph(const Paragraph&) = delete;
  Paragraph& operator=(const Paragraph&) = delete;

  // The width given to layout (the line never breaks).
  float getMaxWidth() const { return fWidth; }
  float getHeight() const { return fHeight; }
  float getMinIntrinsicWidth() const { return fMinIntrinsicWidth; }
  float getMaxIntrinsicWidth() const { return fMaxIntrinsicWidth; }
  float getAlphabeticBaseline() const { return fAlphabeticBaseline; }
  float getIdeographicBaseline() const { return fIdeographicBaseline; }
  float getLongestLine() const { return fLongestLine; }
  bool didExceedMaxLines() const { return fExceededMaxLines; }

  virtual void layout(float width) = 0;
  // The glyphs of every line into a view-state stream, the paragraph's top
  // left corner at (x, y).
  virtual void viewState(ViewStateStream& stream, float x, float y, bool flag) const = 0;
  // byStyle draws glyphs as outline paths, style range by style range.
  virtual void paint(ParagraphPainter* painter, float x, float y, bool byStyle) const = 0;
  virtual void paint(Canvas* canvas, float x, float y, bool byStyle) const = 0;

  // Boxes covering the glyph clusters that intersect [start, end) (UTF-16).
  virtual std::vector<TextBox> getRectsForRange(unsigned start, unsigned end, RectHeightStyle rectHeightStyle,
                                                RectWidthStyle rectWidthStyle) const = 0;
  // One box per placeholder, in text order.
  virtual std::vector<TextBox> getRectsForPlaceholders() const = 0;
  // The text boundary nearest to (dx, dy) (UTF-16 offset) and its side.
  virtual PositionWithAffinity getGlyphPositionAtCoordinate(float dx, float dy) const = 0;
  virtual void getLineMetrics(std::vector<LineMetrics>& metrics) const = 0;
  virtual size_t lineNumber() const = 0;
  // Characters no installed font has (drawn as the missing glyph); -1 before layout.
  virtual int32_t unresolvedGlyphs() const = 0;

protected:
  ParagraphStyle fParagraphStyle;
  std::shared_ptr<FontCollection> fFontCollection;

  float fWidth = 0;
  float fHeight = 0;
  float fMinIntrinsicWidth = 0;
  float fMaxIntrinsicWidth = 0;
  float fAlphabeticBaseline = 0;
  float fIdeographicBaseline = 0;
  float fLongestLine = 0;
  bool fExceededMaxLines = false;
};

}  // namespace gfx::para
