#pragma once

#include <cstdint>

#include "gfx/Font.h"

namespace gfx::para {

// Where a laid-out paragraph writes its glyphs for the editor's view state:
// the text sub-stream of a view-state writer implements it. Colours and font
// sizes are cached and written by the flush operations only when changed.
class ViewStateStream {
public:
  virtual ~ViewStateStream() = default;

  // Channels in thousandths (0..1000).
  virtual void setColor(int red, int green, int blue) = 0;
  virtual void setFontSize(float size) = 0;
  // The id of the glyph's outline in the font, registered (and queued for
  // definition) when new; false for a glyph without outline.
  virtual bool glyphOutlineId(const Font& font, uint16_t glyph, uint32_t& id) = 0;
  virtual void flushFontSize() = 0;
  virtual void flushColor() = 0;
  virtual bool flushOutlines() = 0;
  // One glyph record: the outline id and the glyph's origin.
  virtual void writeGlyph(uint32_t id, double x, double y) = 0;
};

}  // namespace gfx::para
