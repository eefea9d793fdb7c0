/*
 * Undo commands that restructure phrases: inserting several rows, deleting across rows or across
 * the runs of one phrase, and turning a slot's content into a pile or back. The factories at the
 * end check the carets and put the two ends of a deletion in order. The commands move existing
 * views instead of rebuilding them: characters travel through cut and putBack, constructs and the
 * runs behind them as detached chains or whole phrases. Redo leaves in the members what undo
 * needs, so the two must alternate, starting with redo.
 */
#include "editor/edit/StructureCommands.h"

#include <algorithm>

#include "editor/edit/Cursor.h"
#include "editor/edit/PhraseModelCommands.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace Command {

namespace {

using EquationConstruct::Construct;
using EquationConstruct::Pile;

uint32_t length(const Text& run) { return run.textLength(); }

// The characters of a run from start to end, taken out with their styles.
EquationModel::Text cut(Text& run, uint32_t start, uint32_t end) {
  // The end is clamped and an empty range gives an empty text, which putBack ignores, so the two
  // can be paired without checks. In "abcdef", cutting 2 to 9 takes "cdef".
  end = std::min(end, length(run));
  if (start >= end)
    return {};
  EquationModel::Text out = run.fragmentRangeToModel(static_cast<int>(start), static_cast<int>(end));
  run.removeRange(static_cast<int>(start), static_cast<int>(end));
  return out;
}

// The position is clamped to the run's length, so passing the length appends.
void putBack(Text& run, const EquationModel::Text& text, uint32_t at) {
  if (Text::modelTextLength(text) > 0)
    run.insertModelText(text, static_cast<int>(std::min(at, length(run))));
}

// A run's fragments as they were when a redo began. Moving characters out
// and back can split or drop fragments; undo puts the run back exactly, so
// the document's bytes after undo are those before redo.
class RunSnapshot {
public:
  void take(const std::shared_ptr<Text>& r) {
    run = r;
    if (r)
      whole = r->fragmentsToModel();
  }
  void restore() {
    if (!run)
      return;
    // The serialized fragments are compared, so a run that already matches is left alone and only
    // a differing one is emptied and refilled.
    if (run->fragmentsToModel().SerializeAsString() != whole.SerializeAsString()) {
      if (length(*run) > 0)
        run->removeRange(0, static_cast<int>(length(*run)));
      run->insertModelText(whole, 0);
    }
    // Letting go of the run makes another restore do nothing until the next take.
    run.reset();
  }

private:
  std::shared_ptr<Text> run;
  EquationModel::Text whole;
};

// Does nothing without a scene or a cursor, so the commands can also run where no caret is shown.
// The position is clamped to the run.
void placeCaret(const std::shared_ptr<Text>& run, uint32_t position) {
  auto scene = run ? run->scene() : nullptr;
  if (!scene || !scene->cursor())
    return;
  TextCursor c = makeTextCursor(run);
  c.setPosition(std::min(position, length(*run)), false);
  scene->cursor()->setPosition(c);
}

std::shared_ptr<SubPhrase> phraseOf(const std::shared_ptr<View>& v) {
  return v ? std::dynamic_pointer_cast<SubPhrase>(v->parent()) : nullptr;
}

// A chain taken out of a phrase. Its runs are held here: once out of the
// phrase only the links, which are weak, would reach them.
struct Chain {
  std::shared_ptr<Construct> head;
  std::vector<std::shared_ptr<View>> views;
  explicit operator bool() const { return head != nullptr; }
  void reset() {
    head.reset();
    views.clear();
  }
};

// Detaches the construct and everything after it (toEnd) or up to it.
Chain detach(SubPhrase& phrase, const std::shared_ptr<Construct>& c, bool toEnd) {
  Chain out;
  if (!c)
    return out;
  out.head = c;
  // The views are collected before the phrase lets go of them, so each has an owner throughout.
  std::shared_ptr<View> v = c;
  while (v) {
    out.views.push_back(v);
    // Runs and constructs alternate in a chain, so a view that is not a construct is cast to a run
    // without a check.
    if (auto construct = std::dynamic_pointer_cast<Construct>(v))
      v = toEnd ? std::static_pointer_cast<View>(construct->nextText())
                : std::static_pointer_cast<View>(construct->previousText());
    else
      v = toEnd ? std::static_pointer_cast<View>(std::static_pointer_cast<Text>(v)->nextConstruct())
                : std::static_pointer_cast<View>(std::static_pointer_cast<Text>(v)->previousConstruct());
  }
  phrase.detachFrom(c, toEnd);
  return out;
}

// An empty chain is accepted. The chain is cleared in either case, so it cannot be attached twice.
void attach(SubPhrase& phrase, Chain& chain, bool atEnd) {
  if (chain)
    phrase.attachChain(chain.head, atEnd);
  chain.reset();
}

// Takes a phrase's whole chain out of it: the phrase is left without runs.
std::vector<std::shared_ptr<View>> takeChain(SubPhrase& phrase) {
  std::vector<std::shared_ptr<View>> out;
  for (auto t = phrase.firstText(); t;) {
    out.push_back(t);
    auto c = t->nextConstruct();
    if (!c)
      break;
    out.push_back(c);
    t = c->nextText();
  }
  // Removal starts only after the whole chain is listed, so the walk never has to step on from a
  // removed view.
  for (auto& v : out)
    phrase.removeChild(v);
  // Without this the phrase would still name runs that it no longer holds.
  phrase.setFirstText(nullptr);
  phrase.setLastText(nullptr);
  return out;
}

// Gives a phrase a chain again (it must have none) and lays out upwards.
void giveChain(SubPhrase& phrase, std::vector<std::shared_ptr<View>> chain) {
  phrase.setChildren(std::move(chain));
  phrase.relayout();
}

// Inserts two or more rows at a caret in a pile. With rows "A", "B" and "C" at the bar in "ab|cd",
// the result is the rows "abA", "B" and "Ccd", with the caret before "cd". The first row's content
// joins the caret's row, and what stood after the caret moves to the end of the last row.
class InsertMultilineCommand : public Command {
public:
  InsertMultilineCommand(const TextCursor& caret_, std::vector<std::shared_ptr<SubPhrase>> lines_,
                         std::shared_ptr<EquationModel::LineList> model_)
      : caret(caret_), lines(std::move(lines_)), model(std::move(model_)), caretPosition(caret_.position) {}

  void redo() override {
    auto run = caret.lockText();
    auto phrase = run ? run->enclosingPhrase() : nullptr;
    auto pile = phrase ? phrase->enclosingPile() : nullptr;
    if (lines.size() < 2 || !pile)
      return;
    // These are the three runs whose characters are moved or joined. At least two rows are
    // required, so the first and last rows are different ones.
    snapshots[0].take(run);
    snapshots[1].take(lines.front()->firstText());
    snapshots[2].take(lines.back()->lastText());
    savedNudgeX = pile->nudgeX;
    savedNudgeY = pile->nudgeY;
    savedHorizontal = pile->horizontalAlignment;
    savedVertical = pile->verticalAlignment;
    singleRowPile = pile->rowCount <= 1;
    // The first row is left out here because its content goes into the caret's own row; the others
    // go directly below it.
    pile->insertRows(static_cast<uint16_t>(phrase->slotIndex + 1), {lines.begin() + 1, lines.end()});
    auto& last = lines.back();
    auto lastRun = last->lastText();
    if (!lastRun)
      return;
    const uint32_t end = length(*run);
    // Kept for undo, which finds the moved characters by counting back from the end of the last
    // row's run. A run of 5 with the caret at 3 gives 2.
    tailLength = end > caretPosition ? end - caretPosition : 0;
    // The tail has to leave before the first row's content arrives, or the two would stand mixed
    // behind the caret.
    putBack(*lastRun, cut(*run, caretPosition, end), length(*lastRun));
    if (auto rest = run->nextConstruct()) {
      // Marks where the moved constructs begin inside the last row, so undo can split them off
      // again.
      movedRest = rest;
      Chain moved = detach(*phrase, rest, true);
      attach(*last, moved, true);
    }
    firstRunLength = lines.front()->firstText() ? length(*lines.front()->firstText()) : 0;
    phrase->insertPhraseAfter(run, lines.front());
    // Puts the caret between the inserted text and the moved tail: a run of 7 with a tail of 2
    // gives position 5.
    placeCaret(lastRun, length(*lastRun) - tailLength);
    // The list's pile settings are adopted only when the pile had a single row before the
    // insertion; a pile with more rows keeps its own.
    if (singleRowPile && model && model->ispile()) {
      const int h = model->horizontalalignment();
      // Values outside the accepted range are ignored, and the test comes before the cast to the
      // narrower type.
      if (model->has_horizontalalignment() && h >= 1 && h <= 5) {
        pile->horizontalAlignment = static_cast<uint8_t>(h);
        pile->relayout();
      }
      const int v = model->verticalalignment();
      if (model->has_verticalalignment() && v >= 0 && v <= 3) {
        pile->verticalAlignment = static_cast<uint8_t>(v);
        pile->relayout();
      }
      if (model->has_nudgex())
        pile->nudgeX = static_cast<int16_t>(model->nudgex());
      if (model->has_nudgey())
        pile->nudgeY = static_cast<int16_t>(model->nudgey());
    }
  }

  void undo() override {
    auto run = caret.lockText();
    auto phrase = run ? run->enclosingPhrase() : nullptr;
    auto pile = phrase ? phrase->enclosingPile() : nullptr;
    if (lines.size() < 2 || !pile)
      return;
    Chain moved;
    // The moved constructs must come off first. Only then is the last row's last run again the one
    // that received the tail.
    if (movedRest)
      if (auto holder = phraseOf(movedRest))
        moved = detach(*holder, movedRest, true);
    EquationModel::Text tail;
    if (auto lastRun = lines.back()->lastText(); lastRun && tailLength > 0)
      tail = cut(*lastRun, length(*lastRun) - std::min(tailLength, length(*lastRun)), length(*lastRun));
    // Counts down to 1, because the first row was never put in the pile. Each row's current index
    // is read at the time of removal.
    for (size_t i = lines.size() - 1; i >= 1; --i)
      pile->removeRows(lines[i]->slotIndex);
    // The old continuation is already off, so everything still following the run came from the
    // first row.
    Chain firstLineChain = detach(*phrase, run->nextConstruct(), true);
    // The first row's characters are the last ones in the run, since the tail was cut out before
    // they joined. With "abA" and a length of 1, "A" goes back.
    if (firstRunLength > 0 && lines.front()->firstText()) {
      const uint32_t end = length(*run);
      putBack(*lines.front()->firstText(), cut(*run, end - std::min(firstRunLength, end), end), 0);
    }
    attach(*lines.front(), firstLineChain, true);
    // Appending is enough here: with the first row's text gone, the run ends at the old caret
    // position.
    putBack(*run, tail, length(*run));
    attach(*phrase, moved, true);
    // Runs after all the moves, when the characters are back in their runs and only the split into
    // fragments may differ.
    for (auto& snapshot : snapshots)
      snapshot.restore();
    // The caret comes after the snapshots, which may empty and refill its run.
    placeCaret(run, caretPosition);
    tailLength = 0;
    movedRest.reset();
    firstRunLength = 0;
    if (singleRowPile && model && model->ispile()) {
      if (model->has_horizontalalignment()) {
        pile->horizontalAlignment = savedHorizontal;
        pile->relayout();
      }
      if (model->has_verticalalignment()) {
        pile->verticalAlignment = savedVertical;
        pile->relayout();
      }
      if (model->has_nudgex())
        pile->nudgeX = savedNudgeX;
      if (model->has_nudgey())
        pile->nudgeY = savedNudgeY;
    }
  }

private:
  TextCursor caret;
  std::vector<std::shared_ptr<SubPhrase>> lines;
  std::shared_ptr<EquationModel::LineList> model;
  bool singleRowPile = false;
  int16_t savedNudgeX = 0;
  int16_t savedNudgeY = 0;
  uint8_t savedHorizontal = 0;
  uint8_t savedVertical = 0;
  uint32_t caretPosition = 0;
  uint32_t tailLength = 0;
  std::shared_ptr<Construct> movedRest;
  uint32_t firstRunLength = 0;
  RunSnapshot snapshots[3];
};

// A deletion between two ends; their runs and phrases are locked per call.
class BetweenEnds : public Command {
public:
  BetweenEnds(const TextCursor& start_, const TextCursor& end_)
      : start(start_), startPosition(start_.position), end(end_), endPosition(end_.position) {}

protected:
  struct Locked {
    std::shared_ptr<Text> s, e;
    std::shared_ptr<SubPhrase> startPhrase, endPhrase;
  };
  // Any of the four can be null when a run or its phrase is gone; the callers test for this before
  // doing anything.
  Locked lock() const {
    Locked l{start.lockText(), end.lockText(), nullptr, nullptr};
    if (l.s)
      l.startPhrase = l.s->enclosingPhrase();
    if (l.e)
      l.endPhrase = l.e->enclosingPhrase();
    return l;
  }

  TextCursor start;
  uint32_t startPosition;
  TextCursor end;
  uint32_t endPosition;
};

// Joins the rows at the two ends and takes out the rows between them. With "ab|cd", "ef" and
// "g|h", one row "abh" is left. The removed pieces are kept: "cd" and its continuation, the middle
// rows, and the last row holding "g".
class DeleteMultilineCommand : public BetweenEnds {
public:
  using BetweenEnds::BetweenEnds;

  void redo() override {
    auto [s, e, upper, lower] = lock();
    auto pile = upper ? upper->enclosingPile() : nullptr;
    if (!pile || !lower || upper == lower || lower->enclosingPile() != pile || upper->slotIndex >= lower->slotIndex)
      return;
    snapshots[0].take(s);
    snapshots[1].take(e);
    startTail = cut(*s, startPosition, length(*s));
    startRest = detach(*upper, s->nextConstruct(), true);
    const uint16_t below = static_cast<uint16_t>(upper->slotIndex + 1);
    // The index stays the same because each removal brings the next row up to it. Every row is
    // stored before it is removed, which keeps it alive for undo.
    while (pile->row(below) && pile->row(below) != lower) {
      removedRows.push_back(pile->row(below));
      pile->removeRows(below);
    }
    // The part before the end caret is taken off first, so that only what is to be kept joins the
    // upper row.
    EquationModel::Text head = cut(*e, 0, endPosition);
    endHead = detach(*lower, e->previousConstruct(), false);
    upper->insertPhraseAfter(s, lower);
    // The end run gets its head back while outside the document, so undo only has to return what
    // stood after the caret.
    putBack(*e, head, 0);
    // Added last, so the list runs from top to bottom and undo can insert it in one call.
    removedRows.push_back(lower);
    pile->removeRows(lower->slotIndex);
    placeCaret(s, startPosition);
  }

  void undo() override {
    auto [s, e, upper, lower] = lock();
    auto pile = upper ? upper->enclosingPile() : nullptr;
    if (!pile || !lower || upper == lower)
      return;
    if (!removedRows.empty()) {
      pile->insertRows(static_cast<uint16_t>(upper->slotIndex + 1), removedRows);
      removedRows.clear();
    }
    attach(*lower, endHead, false);
    // Everything in the start run from the start position on came from the end run. It must leave
    // before the start run's own tail returns to that place.
    putBack(*e, cut(*s, startPosition, length(*s)), endPosition);
    Chain continuation = detach(*upper, s->nextConstruct(), true);
    // The constructs that followed the end run go back to it before the upper row receives its own
    // old continuation.
    attach(*lower, continuation, true);
    putBack(*s, startTail, length(*s));
    startTail.Clear();
    attach(*upper, startRest, true);
    for (auto& snapshot : snapshots)
      snapshot.restore();
    placeCaret(e, endPosition);
  }

private:
  EquationModel::Text startTail;
  Chain startRest;
  Chain endHead;
  std::vector<std::shared_ptr<SubPhrase>> removedRows;
  RunSnapshot snapshots[2];
};

// Deletes between two runs of one phrase. In "ab|cd" X "e|f", where X is a construct, the phrase
// keeps "abf", and "cd" X "e" moves to a phrase held by the command.
class DeleteSubPhraseCommand : public BetweenEnds {
public:
  using BetweenEnds::BetweenEnds;

  void redo() override {
    auto [s, e, phrase, endPhrase] = lock();
    auto scene = s ? s->scene() : nullptr;
    if (!phrase || !scene || s == e || endPhrase != phrase || !s->nextConstruct())
      return;
    // The holding phrase is built before anything moves, so a failure here leaves the document as
    // it was.
    auto emptyRun = makeText(scene, u"", s->attribute);
    removed = emptyRun ? SubPhrase::create(scene, phrase->attribute, {emptyRun}) : nullptr;
    if (!removed)
      return;
    snapshots[0].take(s);
    snapshots[1].take(e);
    // What follows the end run must come off first; otherwise the next detach, which also runs to
    // the end of the chain, would take it along.
    Chain kept = detach(*phrase, e->nextConstruct(), true);
    putBack(*removed->firstText(), cut(*s, startPosition, length(*s)), 0);
    // The start run's own tail is already gone, so the end run's remainder lands directly at the
    // start position.
    putBack(*s, cut(*e, endPosition, length(*e)), startPosition);
    Chain between = detach(*phrase, s->nextConstruct(), true);
    attach(*phrase, kept, true);
    attach(*removed, between, true);
    placeCaret(s, startPosition);
  }

  void undo() override {
    auto [s, e, phrase, endPhrase] = lock();
    // Holds only after a completed redo: the end run must be the last one in the phrase that the
    // command keeps.
    if (!removed || !phrase || !e || endPhrase != removed || removed->lastText() != e)
      return;
    // The remainder returns to the end run first, so the start run ends at the caret when the
    // removed phrase is joined on again.
    putBack(*e, cut(*s, startPosition, length(*s)), endPosition);
    phrase->insertPhraseAfter(s, removed);
    removed.reset();
    for (auto& snapshot : snapshots)
      snapshot.restore();
    placeCaret(e, endPosition);
  }

private:
  std::shared_ptr<SubPhrase> removed;
  RunSnapshot snapshots[2];
};

EquationModel::Pile centredPileSettings() {
  EquationModel::Pile settings;
  settings.set_horizontalalignment(EquationModel::Centered);
  settings.set_verticalalignment(EquationModel::AlignmentWithBaselineOfTopLine);
  return settings;
}

// Moves a slot's whole content into the single row of a new pile. The slot then holds an empty
// run, the pile and another empty run, since a construct stands between two runs.
class ConvertSlotToPileCommand : public Command {
public:
  explicit ConvertSlotToPileCommand(const TextCursor& caret_) : caret(caret_) {}

  void redo() override {
    auto run = caret.lockText();
    auto phrase = run ? run->enclosingPhrase() : nullptr;
    auto scene = run ? run->scene() : nullptr;
    if (!phrase || !scene)
      return;
    auto content = takeChain(*phrase);
    auto newRow = SubPhrase::create(scene, phrase->attribute, content);
    auto pile = newRow ? Pile::create(scene, phrase->attribute, {newRow}, 1, centredPileSettings()) : nullptr;
    auto before = makeText(scene, u"", phrase->attribute);
    auto after = makeText(scene, u"", phrase->attribute);
    if (!pile || !before || !after) {
      // Give the content back untouched.
      for (auto& v : content)
        v->removeFromParent();
      if (newRow) {
        newRow->setFirstText(nullptr);
        newRow->setLastText(nullptr);
      }
      giveChain(*phrase, content);
      return;
    }
    // Set only when everything could be made, so undo after a redo that gave up does nothing.
    slot = phrase;
    row = newRow;
    giveChain(*phrase, {before, pile, after});
  }

  void undo() override {
    if (!row || !slot)
      return;
    // Empties the slot first, because giveChain needs a phrase without runs. The pile is not kept;
    // another redo builds a new one.
    takeChain(*slot);
    giveChain(*slot, takeChain(*row));
    row.reset();
  }

private:
  TextCursor caret;
  std::shared_ptr<SubPhrase> slot;
  std::shared_ptr<SubPhrase> row;
};

// The reverse conversion: the content of a pile's only row moves into the slot around the pile. It
// applies only when the pile is all the slot holds, with an empty run on each side.
class ConvertPileToSlotCommand : public Command {
public:
  explicit ConvertPileToSlotCommand(const TextCursor& caret_) : caret(caret_) {}

  void redo() override {
    auto run = caret.lockText();
    auto phrase = run ? run->enclosingPhrase() : nullptr;
    auto p = phrase ? phrase->enclosingPile() : nullptr;
    auto outer = p ? phraseOf(p) : nullptr;
    auto scene = run ? run->scene() : nullptr;
    if (!p || !outer || !scene || p->rowCount != 1 || p->row(0) != phrase)
      return;
    auto first = outer->firstText();
    auto last = outer->lastText();
    if (!first || !last || first->textLength() != 0 || last->textLength() != 0 || first->nextConstruct() != p ||
        p->nextText() != last)
      return;
    // Made before any change, so that failing here leaves both phrases as they were.
    auto empty = makeText(scene, u"", phrase->attribute);
    if (!empty)
      return;
    // The two runs, the pile and its row are held here, so undo puts back the same objects instead
    // of new ones.
    runBefore = first;
    pile = p;
    runAfter = last;
    row = phrase;
    slot = outer;
    takeChain(*outer);
    giveChain(*outer, takeChain(*phrase));
    // The emptied row gets one empty run, the state that undo checks for before it moves the
    // content back.
    giveChain(*phrase, {empty});
  }

  void undo() override {
    if (!runBefore || !pile || !runAfter || !slot || !row)
      return;
    if (row->firstText() != row->lastText() || !row->firstText() || row->firstText()->textLength() != 0)
      return;
    takeChain(*row);
    giveChain(*row, takeChain(*slot));
    giveChain(*slot, {runBefore, pile, runAfter});
  }

private:
  TextCursor caret;
  std::shared_ptr<Text> runBefore;
  std::shared_ptr<Pile> pile;
  std::shared_ptr<Text> runAfter;
  std::shared_ptr<SubPhrase> row;
  std::shared_ptr<SubPhrase> slot;
};

}  // namespace

std::unique_ptr<Command> makeInsertMultilineCommand(const TextCursor& caret,
                                                    std::vector<std::shared_ptr<SubPhrase>> rows,
                                                    std::shared_ptr<EquationModel::LineList> model) {
  auto run = caret.lockText();
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  if (rows.empty() || !phrase)
    return nullptr;
  // Each row needs a first run, because the insertion joins rows through their runs.
  for (auto& r : rows)
    if (!r || !r->firstText())
      return nullptr;
  // A single row needs no pile, so it is inserted as a phrase, and the model's pile settings play
  // no part.
  if (rows.size() == 1)
    return makeInsertPhraseModelCommand(caret, rows.front());
  if (!phrase->enclosingPile())
    return nullptr;
  return std::make_unique<InsertMultilineCommand>(caret, std::move(rows), std::move(model));
}

std::unique_ptr<Command> makeDeleteMultilineCommand(const TextCursor& a, const TextCursor& b) {
  auto ra = a.lockText();
  auto rb = b.lockText();
  auto pa = ra ? ra->enclosingPhrase() : nullptr;
  auto pb = rb ? rb->enclosingPhrase() : nullptr;
  auto pile = pa ? pa->enclosingPile() : nullptr;
  if (!pile || !pb || pa == pb || pb->enclosingPile() != pile)
    return nullptr;
  // The carets may come in either order; the one in the upper row becomes the start.
  if (pa->slotIndex < pb->slotIndex)
    return std::make_unique<DeleteMultilineCommand>(a, b);
  return std::make_unique<DeleteMultilineCommand>(b, a);
}

std::unique_ptr<Command> makeDeleteSubPhraseCommand(const TextCursor& a, const TextCursor& b) {
  auto ra = a.lockText();
  auto rb = b.lockText();
  auto phrase = ra ? ra->enclosingPhrase() : nullptr;
  if (!phrase || !rb || ra == rb || rb->enclosingPhrase() != phrase)
    return nullptr;
  // Runs of one phrase are ordered by x, so the left one becomes the start.
  if (ra->x < rb->x)
    return std::make_unique<DeleteSubPhraseCommand>(a, b);
  return std::make_unique<DeleteSubPhraseCommand>(b, a);
}

std::unique_ptr<Command> makeConvertSlotToPileCommand(const TextCursor& caret) {
  if (!caret.lockText())
    return nullptr;
  return std::make_unique<ConvertSlotToPileCommand>(caret);
}

std::unique_ptr<Command> makeConvertPileToSlotCommand(const TextCursor& caret) {
  if (!caret.lockText())
    return nullptr;
  return std::make_unique<ConvertPileToSlotCommand>(caret);
}

}  // namespace Command
