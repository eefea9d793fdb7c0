/*
 * Writes numbers and text into a byte buffer and gives glyph outlines stable indices. Multi-byte
 * numbers go out lowest byte first whatever the host's byte order. Outlines are kept once per font
 * id and glyph in a shared table, so repeated glyphs resolve to the same index.
 */
#include "tex/core/view/ViewState.h"

#include <cstring>

#include "tex/core/fontManager/FontInfo.h"
#include "tex/core/graphics/Font.h"

namespace tex {

namespace {

void appendLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void VarUIntWriter(std::vector<uint8_t>& out, uint64_t value) {
  // 255 is the mark of the longer forms, so it cannot stand for itself: 255 becomes FF 00 FF 00,
  // and 300 becomes FF 00 2C 01.
  if (value < 0xFF) {
    out.push_back(static_cast<uint8_t>(value));
    return;
  }
  out.push_back(0xFF);
  if (value <= 0xFFFFu) {
    out.push_back(0x00);
    appendLittleEndian(out, value, 2);
  } else if (value <= 0xFFFFFFFFu) {
    out.push_back(0x01);
    appendLittleEndian(out, value, 4);
  } else {
    out.push_back(0x02);
    appendLittleEndian(out, value, 8);
  }
}

void writeOpcode(std::vector<uint8_t>& out, uint8_t opcode) { out.push_back(opcode); }

void writeFloat32(std::vector<uint8_t>& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  appendLittleEndian(out, bits, 4);
}

void writeInt32(std::vector<uint8_t>& out, int32_t value) {
  appendLittleEndian(out, static_cast<uint32_t>(value), 4);
}

void writeText(std::vector<uint8_t>& out, const std::string& text) {
  // The length counts bytes, not characters.
  VarUIntWriter(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

bool glyphPathIndex(GlyphPathTable& table, const TeXContext* context, const fontManager::CharFont& c,
                    uint32_t& index) {
  auto font = fontManager::fontById(c.fontId, context);
  // On failure, here or for a missing outline, both the table and the caller's index stay
  // untouched.
  if (!font) return false;
  const uint16_t glyph = font->glyphId(c.c);
  const auto key = std::make_pair(c.fontId, glyph);
  if (auto it = table.indexOf.find(key); it != table.indexOf.end()) {
    index = it->second;
    return true;
  }
  std::string svg;
  if (!font->glyphOutlineSvg(glyph, svg) || svg.empty()) return false;
  // The index is the list's size before the append, so indices run from 0 without gaps; the three
  // containers must be updated together.
  index = static_cast<uint32_t>(table.order.size());
  table.paths.emplace(index, std::move(svg));
  table.order.push_back(index);
  table.indexOf.emplace(key, index);
  return true;
}

}  // namespace tex
