/*
 * Writes a text's record: nudges, box, trailing italic correction and an emptiness byte, then the
 * layout's own content.
 */
#include "editor/view/AttributeString.h"
#include "editor/view/Text.h"
#include "editor/view/ViewStateWriter.h"

bool Text::viewState(ViewStateWriter& writer) {
  if (!scene())
    return false;
  writer.writeByte(1);
  writer.writeNudges(nudgeX, nudgeY);
  writer.writeByte('P');
  writer.writeDouble(width);
  writer.writeDouble(ascent);
  writer.writeDouble(descent);
  writer.writeFloat(layout ? layout->trailingItalicCorrection() : 0.0f);
  writer.writeByte(layout && layout->clusterCount() > 0 ? 0 : 1);
  // Without a layout this fails after the fields above are written.
  return layout && layout->viewState(writer);
}
