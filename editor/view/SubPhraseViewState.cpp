/*
 * Writes a row into the view state as a short header and an empty flag, followed by its children
 * in chain order. The box is present only when the flag is 1. A failure part way returns false
 * with the earlier bytes already written.
 */
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/ViewStateWriter.h"

bool SubPhrase::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writer.writeByte(0x02);
  writer.writeNudges(nudgeX, nudgeY);
  writer.writeByte('P');
  const bool empty = isEmpty();
  writer.writeByte(empty ? 1 : 0);
  if (empty) {
    // An empty slot carries its placeholder box.
    writer.writeDouble(width);
    writer.writeDouble(ascent);
    writer.writeDouble(descent);
  }
  if (!firstText())
    return false;
  for (const auto& child : chain())
    if (!child || !child->viewState(writer))
      return false;
  return true;
}
