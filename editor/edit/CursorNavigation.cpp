// Caret moves through rows, slots and constructs: arrows, Tab, and the
// mouse's placement and dragging on views.
#include "editor/edit/Cursor.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace UI {

namespace {

using EquationConstruct::Construct;
using EquationConstruct::Pile;

// One horizontal direction of the walk, so that each move is written once.
struct Direction {
  bool right;

  bool step(TextCursor& c) const { return right ? c.moveRight(false, 1) : c.moveLeft(false, 1); }
  std::shared_ptr<Construct> constructBeside(const Text& run) const {
    return right ? run.nextConstruct() : run.previousConstruct();
  }
  // Where the caret lands in a run it enters: its start going right, its end going left.
  TextCursor entry(const std::shared_ptr<Text>& run) const {
    return right ? textCursorAtStart(run) : textCursorAtEnd(run);
  }
  std::shared_ptr<SubPhrase> slotToEnter(const Construct& c) const { return right ? c.firstSlot() : c.lastSlot(); }
  std::shared_ptr<Text> slotEdge(const SubPhrase& slot) const { return right ? slot.firstText() : slot.lastText(); }
  std::shared_ptr<Text> beyond(const Construct& c) const { return right ? c.nextText() : c.previousText(); }
  std::shared_ptr<Text> phraseEdge(const SubPhrase& phrase) const {
    return right ? phrase.lastText() : phrase.firstText();
  }
  std::shared_ptr<Text> nextPhrase(const SubPhrase& phrase) const {
    return right ? phrase.textAfter() : phrase.textBefore();
  }
  // The Pile whose edge row (last going right, first going left) this is,
  // when that Pile lies in a phrase the caret can leave it to.
  std::shared_ptr<Pile> pileLeftFrom(const SubPhrase& phrase) const {
    auto pile = phrase.enclosingPile();
    if (!pile || !std::dynamic_pointer_cast<SubPhrase>(pile->parent()))
      return nullptr;
    // With rowCount 3, going right leaves the Pile from row 2 and going left from row 0; from
    // another row the result is null, so the caret stays inside.
    const int edgeRow = right ? pile->rowCount - 1 : 0;
    return phrase.slotIndex == edgeRow ? pile : nullptr;
  }
};

// The caret does not rest in such a phrase: the moves below go one step further when they land in
// one. A null run or one without a phrase gives false.
bool inPileWrapper(const std::shared_ptr<Text>& run) {
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  return phrase && phrase->isPileWrapper();
}

}  // namespace

// Tries in order a step within the run, the construct beside it, the neighbouring slot, and the
// way out of a Pile; the first that applies ends the move.
void Cursor::move(bool right) {
  const Direction d{right};
  if (hasSelection()) {
    // Collapse to the later end going right, the earlier going left.
    if (selectionOrder() == (right ? 1 : 0))
      active = anchor;
    // collapse() keeps the active end, so the anchor is copied over it first when the anchor is
    // the wanted end: with the anchor at 7 and the caret at 3, a move right ends at 7.
    collapse();
    if (inPileWrapper(active.lockText()))
      move(right);
    return;
  }
  auto run = active.lockText();
  if (!run)
    return;
  if (d.step(active)) {
    collapse();
    return;
  }
  if (auto c = d.constructBeside(*run)) {
    auto slot = d.slotToEnter(*c);
    auto target = slot ? d.slotEdge(*slot) : d.beyond(*c);
    if (!target)
      return;
    active = d.entry(target);
    collapse();
    // The caret has only reached the wrapper, so the same move runs again from there to enter the
    // Pile inside.
    if (slot && slot->isPileWrapper())
      move(right);
    return;
  }
  auto phrase = run->enclosingPhrase();
  if (!phrase || d.phraseEdge(*phrase) != run)
    return;
  std::shared_ptr<Text> target = d.nextPhrase(*phrase);
  // No slot follows in this direction, so an edge row hands over to the run beside its whole Pile.
  if (!target)
    if (auto pile = d.pileLeftFrom(*phrase))
      target = d.beyond(*pile);
  if (!target)
    return;
  active = d.entry(target);
  collapse();
  if (inPileWrapper(target))
    move(right);
}

void Cursor::extend(bool right) {
  const Direction d{right};
  auto run = active.lockText();
  if (!run)
    return;
  if (d.step(active))
    return;
  // A construct is taken whole: the extend moves never enter one.
  if (auto c = d.constructBeside(*run)) {
    if (auto target = d.beyond(*c))
      active = d.entry(target);
    return;
  }
  auto phrase = run->enclosingPhrase();
  if (!phrase || d.phraseEdge(*phrase) != run)
    return;
  if (auto next = d.nextPhrase(*phrase)) {
    active = d.entry(next);
    // Asked after the caret has moved: when the two ends form no selection there, the anchor
    // follows the caret instead of staying behind in the old phrase.
    if (!hasSelection())
      collapse();
  }
}

void Cursor::moveVertically(bool up, bool extend) {
  auto phrase = caretPhrase();
  if (!phrase)
    return;
  if (extend && !phrase->enclosingPile()) {
    // A selection cannot reach from one slot into another.
    collapse();
    return;
  }
  // The caret's x is read before the move and used twice: to choose the run in the row above or
  // below, and then the character in it.
  const double x = caretPoint();
  auto target = up ? phrase->textAbove(x) : phrase->textBelow(x);
  if (!target)
    return;
  active = target->cursorAtX(x);
  active.clearSelection();
  if (!extend || !hasSelection())
    collapse();
}

// Steps by slots and not by characters: the construct beside the run is looked up wherever in the
// run the caret stands. A selection blocks the step.
void Cursor::slotStep(bool forward) {
  const Direction d{forward};
  if (hasSelection())
    return;
  auto run = active.lockText();
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  if (!phrase)
    return;
  // Into the first (last) slot of a construct, or past a construct without slots.
  auto enter = [&](const Construct& c, const std::shared_ptr<SubPhrase>& within) {
    if (auto slot = d.slotToEnter(c)) {
      auto t = d.slotEdge(*slot);
      if (!t || t->enclosingPhrase() != slot)
        return;
      active = d.entry(t);
      collapse();
      if (slot->isPileWrapper())
        slotStep(forward);
      return;
    }
    auto t = d.beyond(c);
    // A given phrase keeps the jump past a slotless construct inside it; null, passed when the
    // construct was reached through the next phrase, lifts that limit.
    if (t && (!within || t->enclosingPhrase() == within)) {
      active = d.entry(t);
      collapse();
    }
  };
  if (auto c = d.constructBeside(*run)) {
    enter(*c, phrase);
    return;
  }
  if (d.phraseEdge(*phrase) != run)
    return;
  if (auto next = d.nextPhrase(*phrase)) {
    // A run with a further construct on this side is passed over and that construct is entered at
    // once; the caret stops in the run only when there is none.
    if (auto c = d.constructBeside(*next)) {
      enter(*c, nullptr);
    } else {
      active = d.entry(next);
      collapse();
    }
    return;
  }
  if (auto pile = d.pileLeftFrom(*phrase)) {
    auto t = d.beyond(*pile);
    if (!t)
      return;
    active = d.entry(t);
    collapse();
    if (inPileWrapper(t))
      slotStep(forward);
  }
}

void Cursor::placeAtX(const std::shared_ptr<SubPhrase>& phrase, double px) {
  if (!phrase || phrase->isPileWrapper())
    return;
  auto t = phrase->textAtX(px);
  if (!t)
    return;
  active = t->cursorAtX(px);
  collapse();
}

// Selects a construct as a whole, from the end of the run before it to the start of the run after
// it. A Pile is left out, and without a run after the construct nothing changes.
void Cursor::placeInView(const std::shared_ptr<View>& view) {
  auto c = std::dynamic_pointer_cast<Construct>(view);
  if (!c || std::dynamic_pointer_cast<Pile>(c))
    return;
  if (auto after = c->nextText()) {
    active = textCursorAtStart(after);
    if (auto before = c->previousText())
      setAnchor(textCursorAtEnd(before));
  }
}

void Cursor::dragTo(const std::shared_ptr<SubPhrase>& phrase, double px) {
  if (!phrase || phrase->isPileWrapper())
    return;
  auto v = phrase->viewAt(px, px >= anchorPoint());
  if (!v)
    return;
  if (auto t = std::dynamic_pointer_cast<Text>(v)) {
    dragToText(t, px);
  } else if (std::dynamic_pointer_cast<Construct>(v)) {
    dragToConstruct(v, px);
  } else if (auto t2 = phrase->textAtX(px)) {
    active = t2->cursorAtX(px);
    active.clearSelection();
  }
}

void Cursor::dragToText(const std::shared_ptr<Text>& text, double px) {
  auto anchorRun = anchor.lockText();
  if (!anchorRun || !text)
    return;
  auto anchorPhrase = anchorRun->enclosingPhrase();
  auto phrase = text->enclosingPhrase();
  auto anchorPile = anchorPhrase ? anchorPhrase->enclosingPile() : nullptr;
  // A selection may stay in one run, span one phrase, or span rows of one Pile; a drag to
  // elsewhere leaves the active end as it was.
  const bool reachable = text == anchorRun || (phrase && phrase == anchorPhrase) ||
                         (anchorPile && phrase && phrase->enclosingPile() == anchorPile);
  if (!reachable)
    return;
  active = text->cursorAtX(px);
  active.clearSelection();
}

void Cursor::dragToConstruct(const std::shared_ptr<View>& view, double px) {
  auto c = std::dynamic_pointer_cast<Construct>(view);
  if (!c || std::dynamic_pointer_cast<Pile>(c))
    return;
  // Picks the side of the construct away from the anchor, so that the construct is covered whole:
  // with the anchor at x 40, a pointer at 90 gives the start of the run after it, and one at 10
  // the end of the run before it.
  auto target = px >= anchorPoint() ? c->nextText() : c->previousText();
  if (!target)
    return;
  active = px >= anchorPoint() ? textCursorAtStart(target) : textCursorAtEnd(target);
}

}  // namespace UI
