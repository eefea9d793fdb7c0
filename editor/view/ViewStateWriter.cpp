/*
 * Writes the pieces of a view-state stream: compact integers, strings, state records, glyph
 * outlines and glyph names. Colour and size are cached by their setters and reach the stream when
 * flushed, so unchanged state is not written again. Outlines get an id at first use and wait in a
 * pending list until a flush defines them in that same order.
 */
#include "editor/view/ViewStateWriter.h"

#include "editor/view/MathFontTables.h"
#include "gfx/Font.h"
#include "gfx/Typeface.h"

ViewStateWriter::ViewStateWriter() = default;

void ViewStateWriter::appendCompactUInt(std::vector<uint8_t>& out, uint64_t v) {
  // 0xFF marks a longer form, so 255 itself cannot be a single byte: 254 is written as FE, 255 as
  // FF 00 and two bytes, 65536 as FF 01 and four bytes.
  if (v < 255) {
    out.push_back(static_cast<uint8_t>(v));
    return;
  }
  out.push_back(0xFF);
  if (v <= 0xFFFF) {
    out.push_back(0x00);
    appendRaw(out, static_cast<uint16_t>(v));
  } else if (v <= 0xFFFFFFFFull) {
    out.push_back(0x01);
    appendRaw(out, static_cast<uint32_t>(v));
  } else {
    out.push_back(0x02);
    appendRaw(out, v);
  }
}

void ViewStateWriter::writeString(const std::string& s) {
  writeCompactUInt(s.size());
  bytes.insert(bytes.end(), s.begin(), s.end());
}

// Marks the colour as unwritten on a change. Switching to another colour and back before a flush
// still writes the record again, because the cache holds the last colour set, not the last one
// written.
void ViewStateWriter::setColor(const TextColor& color) {
  if (color == cachedColor)
    return;
  cachedColor = color;
  colorWritten = false;
}

void ViewStateWriter::flushColor() {
  if (colorWritten)
    return;
  writeByte('>');
  writeByte(static_cast<uint8_t>(cachedColor.red()));
  writeByte(static_cast<uint8_t>(cachedColor.green()));
  writeByte(static_cast<uint8_t>(cachedColor.blue()));
  colorWritten = true;
}

void ViewStateWriter::setSize(const SizeInfo& size) {
  if (size == cachedSize)
    return;
  cachedSize = size;
  sizeWritten = false;
}

void ViewStateWriter::flushSize() {
  if (sizeWritten)
    return;
  if (cachedSize.usePointSize) {
    writeByte('L');
    writeDouble(cachedSize.pointSize);
  } else {
    writeByte('2');
    writeByte(cachedSize.typeSize);
    writeDouble(cachedSize.deltaSize);
  }
  sizeWritten = true;
}

// Unlike the colour and size setters, this writes at once: 'M' for x, then 'F' for y, each when
// its value is not yet in the stream.
void ViewStateWriter::writeNudges(int16_t nudgeX, int16_t nudgeY) {
  if (nudgeX != cachedNudgeX) {
    cachedNudgeX = nudgeX;
    nudgeXWritten = false;
  }
  if (nudgeY != cachedNudgeY) {
    cachedNudgeY = nudgeY;
    nudgeYWritten = false;
  }
  if (!nudgeXWritten) {
    writeByte('M');
    writeInt16(cachedNudgeX);
    nudgeXWritten = true;
  }
  flushStateF();
}

void ViewStateWriter::flushStateF() {
  if (nudgeYWritten)
    return;
  writeByte('F');
  writeInt16(cachedNudgeY);
  nudgeYWritten = true;
}

bool ViewStateWriter::glyphOutlineId(const gfx::Font& font, uint16_t glyph, uint32_t& id) {
  const auto& typeface = font.typeface();
  if (!typeface)
    return false;
  // The font size is left out of the key because outlines are taken at size 1, so one definition
  // serves all sizes of a glyph.
  const std::pair<uint32_t, uint16_t> key{typeface->uniqueId(), glyph};
  if (auto it = outlineIds.find(key); it != outlineIds.end()) {
    id = it->second;
    return true;
  }
  gfx::Font unit = font;
  unit.setSize(1.0f);
  gfx::Path path;
  if (!unit.getPath(glyph, path)) {
    // A glyph drawn by outline but without contours (a space) is an empty
    // outline; only a glyph whose outline cannot be had is left out.
    if (!typeface->glyphIsOutline(glyph))
      return false;
    path = gfx::Path();
  }
  // Ids count up from 0 and must be read before the insertion below. The outline records carry no
  // id, so the pending order is what ties a definition to its number.
  id = static_cast<uint32_t>(outlineIds.size());
  outlinePaths.emplace(id, std::move(path));
  pendingOutlineIds.push_back(id);
  outlineIds.emplace(key, id);
  return true;
}

bool ViewStateWriter::flushPendingOutlines(std::vector<uint8_t>& out, uint8_t recordByte) {
  for (uint32_t id : pendingOutlineIds) {
    auto it = outlinePaths.find(id);
    // On failure the pending list is kept, and records already appended stay in out.
    if (it == outlinePaths.end())
      return false;
    const std::vector<uint8_t> serialized = it->second.serialize();
    out.push_back(recordByte);
    appendCompactUInt(out, serialized.size());
    out.insert(out.end(), serialized.begin(), serialized.end());
  }
  pendingOutlineIds.clear();
  return true;
}

bool ViewStateWriter::flushOutlines() {
  if (!flushPendingOutlines(bytes, 'G'))
    return false;
  // Written even when no outline was pending.
  writeByte('Q');
  return true;
}

bool ViewStateWriter::writeGlyphName(const std::string& name, const MathFontTables& tables) {
  // A name is written once per writer; later calls succeed without output.
  if (namesWritten.count(name))
    return true;
  // Many operator glyphs (the summation sign in every packaged math font)
  // carry no italics correction: that is a correction of 0, not a failure.
  int32_t correction = 0;
  if (!tables.italicsCorrection(name, correction))
    correction = 0;
  writeByte('O');
  writeString(name);
  writeInt16(static_cast<int16_t>(correction));
  namesWritten.insert(name);
  return true;
}
