/*
 * Finds what two carets have in common and uses it to turn the stretch between them into a model
 * or to test a point against it. The ends are classed as lying in one run, in two runs of one
 * phrase or in two rows of one pile, and the other two functions switch on that class. Beyond a
 * single run, order is judged by laid-out coordinates, as are the hit tests, so the layout has to
 * be current.
 */
#include "editor/edit/TextRange.h"

#include "editor/edit/RangeLevel.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

// Tries the narrowest level first and stops at the first that fits. The early returns without a
// level leave it as RangeEnds starts it; a caret with a selection of its own cannot be an end.
RangeEnds rangeEnds(const TextCursor& a, const TextCursor& b) {
  RangeEnds e;
  if (a.hasSelection() || b.hasSelection())
    return e;
  e.first = a.lockText();
  e.last = b.lockText();
  if (!e.first || !e.last)
    return e;
  if (e.first == e.last) {
    e.level = RangeLevel::Run;
    return e;
  }
  e.firstPhrase = e.first->enclosingPhrase();
  e.lastPhrase = e.last->enclosingPhrase();
  if (!e.firstPhrase || !e.lastPhrase)
    return e;
  if (e.firstPhrase == e.lastPhrase) {
    e.level = RangeLevel::Phrase;
    return e;
  }
  e.pile = e.firstPhrase->enclosingPile();
  if (e.pile && e.pile == e.lastPhrase->enclosingPile())
    e.level = RangeLevel::Rows;
  return e;
}

namespace {

EquationModel::View runPart(const TextCursor& caret, bool tail) {
  TextCursor part = caret;
  if (tail)
    part.moveToEnd(true);
  else
    part.moveToStart(true);
  return part.selectionToModel();
}

template <class Out>
void addView(Out& out, View& v) {
  EquationModel::View m;
  *out.add_child() = v.toModel(m);
}

// Appends the views after a run up to stop (exclusive; null: the phrase's
// end), each construct and each run after it. False when the chain leaves
// the phrase or breaks before stop.
template <class Out>
bool appendFrom(const std::shared_ptr<Text>& run, const std::shared_ptr<Text>& stop, const SubPhrase& phrase,
                Out& out) {
  auto t = run;
  // A null stop is not reached by a valid walk, which then ends in the return below and succeeds
  // only on the phrase's last run.
  while (t != stop) {
    auto c = t->nextConstruct();
    if (!c)
      return !stop && t == phrase.lastText();
    if (c->parent().get() != &phrase)
      return false;
    addView(out, *c);
    t = c->nextText();
    if (!t || t->parent().get() != &phrase)
      return false;
    // The stop run is left to the caller, which adds just the part up to its caret.
    if (t != stop)
      addView(out, *t);
  }
  return true;
}

// Values outside 1 to 5 become 2, so 0 and 6 both give 2.
uint8_t modelHorizontal(uint8_t h) { return (h >= 1 && h <= 5) ? h : 2; }
uint8_t modelVertical(uint8_t v) { return v <= 3 ? v : 1; }

double height(const View& v) { return v.ascent + v.descent; }

}  // namespace

bool rangeToModel(TextCursor first, TextCursor last, EquationModel::View& out) {
  RangeEnds e = rangeEnds(first, last);
  switch (e.level) {
  case RangeLevel::None:
    return false;
  case RangeLevel::Run: {
    TextCursor one = first;
    one.setPosition(last.position, true);
    out = one.selectionToModel();
    return true;
  }
  case RangeLevel::Phrase: {
    // Runs of one phrase are ordered by their x, so ends in reverse order are turned down before
    // anything is written to out.
    if (e.last->x <= e.first->x)
      return false;
    EquationModel::SubPhrase phrase;
    *phrase.add_child() = runPart(first, true);
    if (!appendFrom(e.first, e.last, *e.firstPhrase, phrase))
      return false;
    *phrase.add_child() = runPart(last, false);
    out.set_view_type(EquationModel::ViewType_SubPhrase);
    out.mutable_content()->PackFrom(phrase);
    return true;
  }
  case RangeLevel::Rows:
    break;
  }
  if (e.last->origin().second <= e.first->origin().second || e.firstPhrase->slotIndex >= e.lastPhrase->slotIndex)
    return false;
  EquationModel::LineList list;
  {
    EquationModel::Line line;
    *line.add_child() = runPart(first, true);
    if (appendFrom(e.first, nullptr, *e.firstPhrase, line))
      *list.add_line() = line;
  }
  // Only the rows strictly between go in whole: indexes 2 and 5 give rows 3 and 4. One that is
  // missing or belongs to another pile fails the range, with out still untouched.
  for (int i = e.firstPhrase->slotIndex + 1; i < e.lastPhrase->slotIndex; ++i) {
    auto row = e.pile->row(i);
    if (!row || row->enclosingPile() != e.pile)
      return false;
    *list.add_line() = row->lineToModel();
  }
  {
    EquationModel::Line line;
    auto start = e.lastPhrase->firstText();
    bool whole = start != nullptr;
    if (whole && start != e.last) {
      addView(line, *start);
      whole = appendFrom(start, e.last, *e.lastPhrase, line);
    }
    if (whole) {
      *line.add_child() = runPart(last, false);
      *list.add_line() = line;
    }
  }
  list.set_ispile(true);
  if (auto s = e.pile->scene())
    *list.mutable_attribute() = TextAttribute::toModel(*s, e.pile->attribute);
  list.set_nudgex(e.pile->nudgeX);
  list.set_nudgey(e.pile->nudgeY);
  list.set_horizontalalignment(
      static_cast<EquationModel::HorizontalAlignment>(modelHorizontal(e.pile->horizontalAlignment)));
  list.set_verticalalignment(static_cast<EquationModel::VerticalAlignment>(modelVertical(e.pile->verticalAlignment)));
  out.set_view_type(EquationModel::ViewType_LineList);
  out.mutable_content()->PackFrom(list);
  return true;
}

bool rangeContainsPoint(TextCursor first, TextCursor last, std::pair<double, double> point) {
  RangeEnds e = rangeEnds(first, last);
  const auto [x, y] = point;
  switch (e.level) {
  case RangeLevel::None:
    return false;
  case RangeLevel::Run: {
    auto [ox, oy] = e.first->origin();
    return oy <= y && y <= oy + height(*e.first) && first.caretX() <= x - ox && x - ox <= last.caretX();
  }
  case RangeLevel::Phrase: {
    auto [ox, oy] = e.firstPhrase->origin();
    // The caret offsets are relative to their runs, so adding each run's x brings them into the
    // phrase's coordinates, like x - ox.
    return oy <= y && y <= oy + height(*e.firstPhrase) && first.caretX() + e.first->x <= x - ox &&
           x - ox <= last.caretX() + e.last->x;
  }
  case RangeLevel::Rows:
    break;
  }
  // With a first row from 0 to 10 and a last from 30 to 40, y 20 is inside at any x, y 5 needs an
  // x right of the first caret, y 35 one left of the last, and y 45 is outside.
  const double top = e.firstPhrase->origin().second;
  const double lastTop = e.lastPhrase->origin().second;
  if (y < top || y > lastTop + height(*e.lastPhrase))
    return false;
  const double bottom = top + height(*e.firstPhrase);
  if (bottom < y && y < lastTop)
    return true;
  if (y < bottom)
    return x > e.first->origin().first + first.caretX();
  return x < e.last->origin().first + last.caretX();
}
