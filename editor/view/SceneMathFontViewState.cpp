/*
 * Writes the font block as two marker bytes, units per em, a count, and an index byte with a
 * 16-bit value per constant.
 */
#include "editor/view/SceneMathFont.h"
#include "editor/view/ViewStateWriter.h"

bool SceneMathFont::writeViewState(ViewStateWriter& writer) const {
  writer.writeByte('C');
  if (!tables_.hasFace())
    return false;
  writer.writeByte('D');
  writer.writeCompactUInt(tables_.unitsPerEm());
  const auto& constants = tables_.constants();
  writer.writeCompactUInt(constants.size());
  for (const auto& [index, value] : constants) {
    writer.writeByte(index);
    // Keeps the low 16 bits: -5 is written as 0xFFFB.
    writer.writeInt16(static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)));
  }
  return true;
}
