#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tex/core/fontManager/Char.h"

namespace tex {

class TeXContext;

// Opcodes of the engine's view-state stream; kViewStateEnd closes a child list
// or stands for a decorator's missing child.
enum ViewStateOpcode : uint8_t {
  kViewStateStrut = 0,
  kViewStateGlue = 1,
  kViewStateChar = 2,
  kViewStateText = 3,
  kViewStateLine = 4,
  kViewStateRule = 5,
  kViewStateRow = 7,
  kViewStateColumn = 8,
  kViewStateColor = 9,
  kViewStateScale = 10,
  kViewStateRotate = 12,
  kViewStateFramed = 13,
  kViewStateOval = 14,
  kViewStateShadow = 15,
  kViewStateWrapper = 16,
  kViewStateEnd = 17,
};

// Marks an optional field (a glyph-path index, a text outline): without it a
// reader could not tell a missing field from the next opcode.
inline constexpr uint8_t kViewStateFieldAbsent = 0;
inline constexpr uint8_t kViewStateFieldPresent = 1;

// Glyph outlines of one export, each written once and referred to by index in
// order of first use.
struct GlyphPathTable {
  std::map<std::pair<int32_t, uint16_t>, uint32_t> indexOf;  // (font id, glyph) -> index
  std::unordered_map<uint32_t, std::string> paths;           // index -> SVG path text
  std::vector<uint32_t> order;                               // indices as assigned
};

// Compact unsigned integer: one byte below 255, else 0xFF, a form byte (0: 2
// bytes, 1: 4 bytes, 2: 8 bytes) and the value little-endian.
void VarUIntWriter(std::vector<uint8_t>& out, uint64_t value);
void writeOpcode(std::vector<uint8_t>& out, uint8_t opcode);
void writeFloat32(std::vector<uint8_t>& out, float value);
void writeInt32(std::vector<uint8_t>& out, int32_t value);
// Length as a varuint, then the bytes.
void writeText(std::vector<uint8_t>& out, const std::string& text);

// Index of the character's glyph outline in the table, adding it on first use;
// false when the font or the outline is missing (the table is left as it was).
bool glyphPathIndex(GlyphPathTable& table, const TeXContext* context, const fontManager::CharFont& c,
                    uint32_t& index);

}  // namespace tex
