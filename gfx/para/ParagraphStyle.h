#pragma once

#include <cstddef>
#include <limits>

#include "gfx/para/DartTypes.h"
#include "gfx/para/TextStyle.h"

namespace gfx::para {

// Paragraph-wide settings. The layout is one line: text past maxLines is
// never broken into further lines.
class ParagraphStyle {
public:
  const TextStyle& getTextStyle() const { return fDefaultTextStyle; }
  void setTextStyle(const TextStyle& style) { fDefaultTextStyle = style; }

  TextDirection getTextDirection() const { return fTextDirection; }
  void setTextDirection(TextDirection direction) { fTextDirection = direction; }

  TextAlign getTextAlign() const { return fTextAlign; }
  void setTextAlign(TextAlign align) { fTextAlign = align; }
  // kStart and kEnd resolved by the direction.
  TextAlign effectiveAlign() const;

  size_t getMaxLines() const { return fMaxLines; }
  void setMaxLines(size_t maxLines) { fMaxLines = maxLines; }

private:
  TextStyle fDefaultTextStyle;
  TextDirection fTextDirection = TextDirection::kLtr;
  TextAlign fTextAlign = TextAlign::kStart;
  size_t fMaxLines = std::numeric_limits<size_t>::max();
};

}  // namespace gfx::para
