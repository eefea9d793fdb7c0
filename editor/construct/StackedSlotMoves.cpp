/*
 * Picks the target of a vertical move by comparing the child's address with one slot of the
 * construct. On a match the move goes to the Text at `x` in the other slot, or gives null if that
 * slot is missing; any other child takes the way out of the construct.
 */
#include "editor/construct/StackedSlotMoves.h"

#include "editor/view/Construct.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

namespace EquationConstruct {

std::shared_ptr<View> stackedPositionAboveSlot(const BinaryConstruct& construct, const View& child, double x) {
  if (&child == construct.second.get())
    return construct.first ? std::static_pointer_cast<View>(construct.first->textAtX(x)) : nullptr;
  return construct.firstChild();
}

std::shared_ptr<View> stackedPositionBelowSlot(const BinaryConstruct& construct, const View& child, double x) {
  if (&child == construct.first.get())
    return construct.second ? std::static_pointer_cast<View>(construct.second->textAtX(x)) : nullptr;
  return construct.nextSibling();
}

// The stacked version with the two slots exchanged; the way out is the same.
std::shared_ptr<View> raisedPositionAboveSlot(const BinaryConstruct& construct, const View& child, double x) {
  if (&child == construct.first.get())
    return construct.second ? std::static_pointer_cast<View>(construct.second->textAtX(x)) : nullptr;
  return construct.firstChild();
}

std::shared_ptr<View> raisedPositionBelowSlot(const BinaryConstruct& construct, const View& child, double x) {
  if (&child == construct.second.get())
    return construct.first ? std::static_pointer_cast<View>(construct.first->textAtX(x)) : nullptr;
  return construct.nextSibling();
}

}  // namespace EquationConstruct
