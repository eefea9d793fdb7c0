#pragma once
// The text sub-stream of the view state: the block of one Text's characters
// (font sizes, colours, outline definitions and glyph records in their own
// byte space). It shares the outline registry of its enclosing writer, so an
// outline is defined once per export wherever it is first used.

#include "editor/view/TextColor.h"
#include "gfx/para/ViewStateStream.h"

#include <cstdint>
#include <vector>

class ViewStateWriter;

class TQStream : public gfx::para::ViewStateStream {
public:
  explicit TQStream(ViewStateWriter& writer);
  TQStream(const TQStream&) = delete;
  TQStream& operator=(const TQStream&) = delete;

  void setColor(const TextColor& color);
  void setColor(int red, int green, int blue) override;
  void flushColor() override;
  void setFontSize(float size) override;
  void flushFontSize() override;
  bool glyphOutlineId(const gfx::Font& font, uint16_t glyph, uint32_t& id) override;
  bool flushOutlines() override;
  void writeGlyph(uint32_t id, double x, double y) override;

  void writeByte(uint8_t byte) { bytes.push_back(byte); }
  void writeDouble(double v);

  // Appends the block to the writer: compact length, then the bytes.
  void embedInto(ViewStateWriter& target) const;
  const std::vector<uint8_t>& data() const { return bytes; }

private:
  TextColor cachedColor;
  bool colorWritten = true;
  float cachedFontSize = 0;
  bool fontSizeWritten = true;
  ViewStateWriter* writer;
  std::vector<uint8_t> bytes;
};
