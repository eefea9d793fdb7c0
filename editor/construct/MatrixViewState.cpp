// The matrix's view-state record: the prologue, the grid's counts, options
// and partition lists, both fence widths, the fence runs, then every cell and
// a closing 0 byte (the number of cells varies).
#include "editor/construct/Matrix.h"
#include "editor/view/ConstructSupport.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"
#include "gfx/Font.h"

namespace EquationConstruct {

namespace {

constexpr uint8_t kMatrixKind = 55;

void writeList(ViewStateWriter& writer, const std::vector<uint8_t>& list) {
  writer.writeCompactUInt(list.size());
  for (uint8_t v : list)
    writer.writeByte(v);
}

}  // namespace

bool Matrix::viewState(ViewStateWriter& writer) {
  auto s = scene();
  if (!s)
    return false;
  writeConstructPrologue(writer, kMatrixKind, *this, layoutPointSize);
  writer.writeCompactUInt(rows);
  writer.writeCompactUInt(columns);
  writer.writeByte(static_cast<uint8_t>(style));
  writer.writeByte(verticalAlign);
  writer.writeByte(horizontalJust);
  writer.writeByte(verticalJust);
  writeList(writer, rowPartitions);
  writeList(writer, columnPartitions);
  writer.writeFloat(leftFenceWidth);
  writer.writeFloat(rightFenceWidth);
  const gfx::Font* font = s->mathDrawingFont();
  if (!font)
    return false;
  if (style != EquationModel::NoBorder)
    if (!GlyphRun::writeViewState(leftRun, writer, *font) || !GlyphRun::writeViewState(rightRun, writer, *font))
      return false;
  for (const auto& cell : slotList)
    if (!cell || !cell->viewState(writer))
      return false;
  writer.writeByte(0);
  return true;
}

}  // namespace EquationConstruct
