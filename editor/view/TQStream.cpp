/*
 * Encodes the glyphs of a text block as tagged records in a buffer of its own. Setting a colour or
 * size merely caches it; the matching flush appends a record if the value is still pending, so a
 * caller must flush before the glyphs that depend on it. Outlines are looked up and flushed
 * through the enclosing writer. embedInto() finally copies the finished block across.
 */
#include "editor/view/TQStream.h"

#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

#include <cmath>
#include <string>

TQStream::TQStream(ViewStateWriter& writer_) : writer(&writer_) {}

void TQStream::setColor(const TextColor& color) {
  // An unchanged colour leaves the written flag alone, so runs of equal colour cost one record.
  // The flag starts out true, so the initial colour is not written unless it changes.
  if (color == cachedColor)
    return;
  cachedColor = color;
  colorWritten = false;
}

void TQStream::setColor(int red, int green, int blue) {
  setColor(TextColor(0, std::string(), static_cast<uint32_t>(red), static_cast<uint32_t>(green),
                     static_cast<uint32_t>(blue)));
}

void TQStream::flushColor() {
  if (colorWritten)
    return;
  bytes.push_back(0x01);
  bytes.push_back(static_cast<uint8_t>(cachedColor.red()));
  bytes.push_back(static_cast<uint8_t>(cachedColor.green()));
  bytes.push_back(static_cast<uint8_t>(cachedColor.blue()));
  colorWritten = true;
}

void TQStream::setFontSize(float size) {
  if (std::fabs(size - cachedFontSize) < 1e-6f)
    return;
  cachedFontSize = size;
  fontSizeWritten = false;
}

void TQStream::flushFontSize() {
  if (fontSizeWritten)
    return;
  bytes.push_back(0x00);
  ViewStateWriter::appendRaw(bytes, cachedFontSize);
  fontSizeWritten = true;
}

bool TQStream::glyphOutlineId(const gfx::Font& font, uint16_t glyph, uint32_t& id) {
  const gfx::Font copy = font;
  return writer->glyphOutlineId(copy, glyph, id);
}

bool TQStream::flushOutlines() { return writer->flushPendingOutlines(bytes, 0x02); }

void TQStream::writeGlyph(uint32_t id, double x, double y) {
  bytes.push_back(0x03);
  ViewStateWriter::appendCompactUInt(bytes, id);
  writeDouble(x);
  writeDouble(y);
}

void TQStream::writeDouble(double v) { ViewStateWriter::appendRaw(bytes, v); }

void TQStream::embedInto(ViewStateWriter& target) const {
  // Records differ in length, so the byte count goes first to tell a reader where the block ends.
  target.writeCompactUInt(bytes.size());
  target.writeBytes(bytes);
}
