/*
 * Writes a Pile's view state as one record: header, alignments, anchors, then the rows in order
 * and a closing 0. The order of the calls is the format.
 */
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/ViewStateWriter.h"

namespace EquationConstruct {

bool Pile::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writer.writeByte(46);
  writer.writeCompactUInt(static_cast<uint32_t>(rowCount));
  writer.writeNudges(nudgeX, nudgeY);
  writer.setColor(color());
  writer.flushColor();
  if (attribute.size) {
    writer.setSize(*attribute.size);
  } else {
    // Without an explicit size, the size found by the last updateLayout is written in points.
    SizeInfo own;
    own.pointSize = layoutPointSize;
    own.usePointSize = true;
    writer.setSize(own);
  }
  writer.flushSize();
  writer.writeByte('P');
  writer.writeByte(horizontalAlignment);
  writer.writeByte(verticalAlignment);
  // The count is 0 unless the alignment is 4 or 5.
  writer.writeCompactUInt(alignmentOffsets.size());
  for (double offset : alignmentOffsets)
    writer.writeDouble(offset);
  for (const auto& row : slotList)
    if (!row || !row->viewState(writer))
      return false;
  writer.writeByte(0);
  return true;
}

}  // namespace EquationConstruct
