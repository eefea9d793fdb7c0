/*
 * Writes an attributed string into a view state, either piece by piece or as one paragraph
 * followed by its placeholders.
 */
#include "editor/view/AttributeString.h"
#include "editor/view/TQStream.h"
#include "editor/view/ViewStateWriter.h"

bool AttributeString::viewState(ViewStateWriter& writer) const {
  if (!pieces_.empty())
    return viewStateOfPieces(writer);
  if (!paragraph_)
    return false;
  // Checked before anything is streamed, so a null placeholder fails the call without a
  // half-written paragraph.
  for (const auto& p : placeholders_)
    if (!p)
      return false;
  TQStream stream(writer);
  paragraph_->viewState(stream, leftShift_, -top_, renderMode_ != 0);
  for (const auto& p : placeholders_) {
    const auto position = p->position();
    if (!p->viewState(stream, position.x, ascent_ - p->ascent()))
      return false;
  }
  stream.embedInto(writer);
  return true;
}
