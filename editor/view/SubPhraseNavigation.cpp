// Where the caret goes from a row: the run at an x, the neighbouring rows of
// a Pile, and what an enclosing construct answers for its slots.
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

namespace {

double leftEdge(const View& v) { return v.origin().first; }

// Constructs answer with a plain View; anything other than a Text becomes an empty answer.
std::shared_ptr<Text> asText(const std::shared_ptr<View>& v) { return std::dynamic_pointer_cast<Text>(v); }

}  // namespace

// Finds the last Text whose left edge is at or before x. With Texts starting at 0 and 30, x 20
// gives the first, even over the construct between them, and x 30 gives the second. An x left of
// the row gives the first Text.
std::shared_ptr<Text> SubPhrase::textAtX(double sceneX) const {
  auto t = firstText();
  if (!t || t->parent().get() != this)
    return nullptr;
  if (sceneX < leftEdge(*t))
    return t;
  for (;;) {
    auto c = t->nextConstruct();
    // A broken link further along ends the walk with the last Text reached; only a bad first Text
    // gives an empty answer.
    if (!c || c->parent().get() != this)
      break;
    auto u = c->nextText();
    if (!u || u->parent().get() != this || sceneX < leftEdge(*u))
      break;
    t = u;
  }
  return t;
}

std::shared_ptr<View> SubPhrase::viewAt(double sceneX, bool preferStart) const {
  auto first = firstText();
  if (!first || first->parent().get() != this)
    return nullptr;
  // Both edges count as inside, and children are tested in chain order, which is why the earlier
  // one wins on a shared edge.
  auto holds = [sceneX](const View& v) {
    const double left = leftEdge(v);
    return left <= sceneX && sceneX <= left + v.width;
  };
  std::shared_ptr<Text> t = first;
  if (holds(*t))
    return t;
  while (t != lastText()) {
    auto c = t->nextConstruct();
    if (!c || c->parent().get() != this)
      return nullptr;
    if (holds(*c))
      return c;
    t = c->nextText();
    if (!t || t->parent().get() != this)
      return nullptr;
    if (holds(*t))
      return t;
  }
  // No child holds x here. Beyond either end of the row the nearer end Text answers; preferStart
  // decides only for an x within the row that falls between children.
  const double left = leftEdge(*this);
  if (sceneX >= left + width)
    return lastText();
  if (sceneX <= left)
    return first;
  return preferStart ? std::static_pointer_cast<View>(first) : std::static_pointer_cast<View>(lastText());
}

// Within a Pile the neighbouring row answers at the same x. If there is no such row the answer is
// empty, and the construct further out is not asked.
std::shared_ptr<Text> SubPhrase::textBelow(double sceneX) const {
  if (auto pile = enclosingPile()) {
    auto next = pile->row(slotIndex + 1);
    return next ? next->textAtX(sceneX) : nullptr;
  }
  if (auto c = enclosingConstruct())
    return asText(c->positionBelowSlot(*this, sceneX));
  return nullptr;
}

std::shared_ptr<Text> SubPhrase::textAbove(double sceneX) const {
  if (auto pile = enclosingPile()) {
    // Row 0 has nothing above it.
    auto previous = slotIndex > 0 ? pile->row(slotIndex - 1) : nullptr;
    return previous ? previous->textAtX(sceneX) : nullptr;
  }
  if (auto c = enclosingConstruct())
    return asText(c->positionAboveSlot(*this, sceneX));
  return nullptr;
}

// Moving backwards enters the previous row at its last Text; textAfter() enters the next row at
// its first.
std::shared_ptr<Text> SubPhrase::textBefore() const {
  if (auto pile = enclosingPile()) {
    auto previous = slotIndex > 0 ? pile->row(slotIndex - 1) : nullptr;
    return previous ? previous->lastText() : nullptr;
  }
  if (auto c = enclosingConstruct())
    return asText(c->positionBeforeSlot(*this));
  return nullptr;
}

std::shared_ptr<Text> SubPhrase::textAfter() const {
  if (auto pile = enclosingPile()) {
    auto next = pile->row(slotIndex + 1);
    return next ? next->firstText() : nullptr;
  }
  if (auto c = enclosingConstruct())
    return asText(c->positionAfterSlot(*this));
  return nullptr;
}

bool SubPhrase::holdsOnlyPile() const {
  auto first = firstText();
  if (!first || first->textLength() != 0)
    return false;
  auto pile = std::dynamic_pointer_cast<EquationConstruct::Pile>(first->nextConstruct());
  if (!pile)
    return false;
  auto last = lastText();
  // The Text right after the Pile must also be the row's last, which limits the chain to exactly
  // three members.
  return pile->nextText() == last && last && last->textLength() == 0 && !enclosingPile();
}

void SubPhrase::populateMenu(Menu& menu) {
  // A request climbs to the nearest construct that fills the menu; lines add nothing.
  if (isLine())
    return;
  // The row passes itself along so that the construct can tell which slot the request came from.
  if (auto construct = enclosingConstruct())
    construct->populateMenu(menu, *this);
}
