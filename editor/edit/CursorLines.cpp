// The cursor's operations over rows: line breaks, row joins, vertical moves,
// word selection at a point, and native data in and out.
#include <algorithm>

#include "editor/construct/ViewFromModel.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/LineCommands.h"
#include "editor/edit/PhraseModelCommands.h"
#include "editor/edit/RowsFromModel.h"
#include "editor/edit/StructureCommands.h"
#include "editor/edit/TextCommands.h"
#include "editor/edit/TextRange.h"
#include "editor/view/CommandStack.h"
#include "editor/view/GraphemeString.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "proto/PhraseReader.h"

#include <unicode/ubrk.h>

namespace UI {

// Gives at least one line, even for empty text; "a\r\nb\n" gives "a", "b" and an empty line.
std::vector<std::u16string> splitLines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (ch == u'\r' || ch == u'\n') {
      // The line feed of a "\r\n" pair is skipped, or the pair would count as two breaks.
      if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(ch);
    }
  }
  return lines;
}

// Gathers the deletion of the selection and whatever `steps` runs in one builder, and pushes them
// as a single undo step. The deletion goes first, so `steps` must take the caret's position when
// it is called and not earlier.
void Cursor::pushReplacingSelection(const std::function<bool(Command::CommandListBuilder&)>& steps) {
  auto s = scene();
  if (!s)
    return;
  Command::CommandListBuilder builder;
  if (hasSelection() && !builder.run(deleteSelectionCommand()))
    return;
  const size_t deletion = builder.size();
  // The size shows whether `steps` ran a command at all: it may report success without one, as for
  // an empty text model, and a deletion alone is not pushed.
  if (!steps(builder) || builder.size() == deletion)
    return;
  s->commandStack().push(builder.take());
  s->cursorSelectionChanged();
}

std::vector<std::shared_ptr<SubPhrase>> Cursor::rowsForLines(const std::vector<std::u16string>& lines) const {
  std::vector<std::shared_ptr<SubPhrase>> rows;
  auto run = active.lockText();
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  auto s = run ? run->scene() : nullptr;
  if (!phrase || !s)
    return rows;
  // The text takes the style at the caret, while each row takes the attribute of the phrase around
  // it.
  const TextAttribute atCaret = active.attributeAtCursor();
  for (auto& line : lines) {
    auto text = makeText(s, line, atCaret);
    auto row = text ? SubPhrase::create(s, phrase->attribute, {text}) : nullptr;
    // One row that fails empties the whole list, which runInsertRows then refuses, so part of the
    // lines is never inserted.
    if (!row)
      return {};
    rows.push_back(std::move(row));
  }
  return rows;
}

// A single row goes into a slot as it is; two or more need a pile to hold them.
bool Cursor::runInsertRows(Command::CommandListBuilder& b, std::vector<std::shared_ptr<SubPhrase>> rows,
                           std::shared_ptr<EquationModel::LineList> model) {
  auto run = active.lockText();
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  if (!phrase || rows.empty())
    return false;
  // A slot first becomes a one-row pile, whose row the caret's run then is.
  if (!phrase->enclosingPile() && rows.size() > 1 && !b.run(Command::makeConvertSlotToPileCommand(active)))
    return false;
  return b.run(Command::makeInsertMultilineCommand(active, std::move(rows), std::move(model)));
}

void Cursor::insertLines(const std::vector<std::u16string>& lines) {
  // Text without a break is the business of insertSingleLine.
  if (lines.size() < 2)
    return;
  for (auto& line : lines)
    if (line.find(u'\n') != std::u16string::npos || line.find(u'\r') != std::u16string::npos)
      return;
  pushReplacingSelection([&](Command::CommandListBuilder& b) { return runInsertRows(b, rowsForLines(lines)); });
}

// The first empty line adds nothing to the caret's row, and the second opens the row below.
void Cursor::insertLineBreak() { insertLines({u"", u""}); }

void Cursor::deleteToItemStart() {
  auto s = scene();
  auto phrase = caretPhrase();
  if (!s || !phrase || !phrase->firstText())
    return;
  // Only the anchor moves, to the start of the phrase's first run, so constructs between there and
  // the caret are deleted too. An earlier selection gives up its anchor.
  setAnchor(textCursorAtStart(phrase->firstText()));
  if (hasSelection())
    if (auto deletion = deleteSelectionCommand())
      s->commandStack().push(std::move(deletion));
}

// Finds the row nearest in height, then the run and position at x. Without rows or a run the
// result is an empty position, which callers detect through lockText.
TextCursor Cursor::positionAtPoint(double x, double y) const {
  auto s = scene();
  if (!s || !s->rootPile || s->rootPile->rowCount <= 0)
    return {};
  auto pile = s->rootPile;
  std::shared_ptr<SubPhrase> hit;
  std::shared_ptr<SubPhrase> previous;
  double previousBottom = 0;
  for (int i = 0; i < pile->rowCount && !hit; ++i) {
    auto r = pile->row(i);
    if (!r)
      continue;
    const double top = r->origin().second;
    const double bottom = top + r->ascent + r->descent;
    // Rows are walked from the top, so the first bottom at or below y decides. With one row ending
    // at 10 and the next starting at 12, y = 10.5 picks the upper row and 11.5 the lower; the
    // middle, 11, goes to the lower.
    if (y <= bottom) {
      // Above the first row, on this row, or in the gap: the nearer row.
      hit = (previous && y < top && y - previousBottom < top - y) ? previous : r;
    }
    previous = r;
    previousBottom = bottom;
  }
  // A point below all rows belongs to the last row found.
  if (!hit)
    hit = previous;
  auto run = hit ? hit->textAtX(x) : nullptr;
  return run ? run->cursorAtX(x) : TextCursor{};
}

namespace {

// The word around the UTF-16 offset `at` as a UTF-16 range, by ICU's word
// rules: the word after `at`, else the one ending there; empty (at, at)
// between words or on a sign, so "a\u2212b" never selects its minus.
std::pair<size_t, size_t> wordAround(const std::u16string& text, size_t at) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBreakIterator, void (*)(UBreakIterator*)> it(
      ubrk_open(UBRK_WORD, "", reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status),
      ubrk_close);
  if (U_FAILURE(status) || !it)
    return {at, at};
  // Takes the segment that begins at `start`. The rule status describes the boundary just reached,
  // so it is read after the step forward; a value below UBRK_WORD_NONE_LIMIT marks spaces and
  // signs, which are no word.
  auto wordFrom = [&](int32_t start) -> std::pair<size_t, size_t> {
    ubrk_following(it.get(), start);
    const int32_t end = ubrk_current(it.get());
    if (end == UBRK_DONE || ubrk_getRuleStatus(it.get()) < UBRK_WORD_NONE_LIMIT)
      return {at, at};
    return {size_t(start), size_t(end)};
  };
  const auto n = int32_t(text.size());
  if (int32_t(at) < n) {
    // ubrk_preceding looks strictly before its argument, so adding 1 lets a boundary exactly at
    // `at` count. In "ab cd" both offsets 3 and 4 find the start 3.
    const int32_t start = ubrk_preceding(it.get(), int32_t(at) + 1);
    if (start != UBRK_DONE) {
      const auto word = wordFrom(start);
      if (word.first != word.second)
        return word;
    }
  }
  // Second try, for a point just behind a word: at offset 2 in "ab cd" the segment ahead is the
  // space, but the one starting at 0 ends at 2 and is taken.
  if (at > 0) {
    const int32_t start = ubrk_preceding(it.get(), int32_t(at));
    if (start != UBRK_DONE) {
      const auto word = wordFrom(start);
      if (word.second == at)
        return word;
    }
  }
  return {at, at};
}

}  // namespace

void Cursor::selectWordAtPoint(double x, double y) {
  TextCursor at = positionAtPoint(x, y);
  auto run = at.lockText();
  if (!run)
    return;
  // Caret positions count characters (grapheme clusters); ICU works on the
  // UTF-16 text, so both ends go through the cluster starts.
  const GraphemeString text(run->plainText());
  const std::vector<size_t>& starts = text.clusterStarts();
  const size_t clusters = starts.size();
  const size_t index = std::min<size_t>(at.position, clusters);
  // A caret behind the last cluster has no start of its own and stands for the end of the text.
  const size_t offset = index < clusters ? starts[index] : text.text().size();
  const auto [from, to] = wordAround(text.text(), offset);
  // Turns a UTF-16 offset back into a cluster count. With starts 0, 1, 3 and a length of 4, offset
  // 3 gives 2 and the end of the text gives 3.
  auto clusterOf = [&](size_t unit) {
    return size_t(std::lower_bound(starts.begin(), starts.end(), unit) - starts.begin());
  };
  TextCursor a = makeTextCursor(run);
  a.setPosition(static_cast<uint32_t>(clusterOf(from)), false);
  TextCursor b = makeTextCursor(run);
  b.setPosition(static_cast<uint32_t>(clusterOf(to)), false);
  // setPosition collapses the selection, so it must come before setActive; the other way round the
  // word would be lost. Where no word was found, both positions are the same and only the caret
  // moves.
  setPosition(a);
  setActive(b);
}

bool Cursor::selectionToModel(EquationModel::View& out) const {
  const int order = selectionOrder();
  // The order alone would not do, since a collapsed caret also gives 0.
  if (!hasSelection() || order == 2)
    return false;
  return order == 0 ? rangeToModel(anchor, active, out) : rangeToModel(active, anchor, out);
}

bool Cursor::selectionContainsPoint(std::pair<double, double> point) const {
  const int order = selectionOrder();
  if (!hasSelection() || order == 2)
    return false;
  return order == 0 ? rangeContainsPoint(anchor, active, point) : rangeContainsPoint(active, anchor, point);
}

// Reads the model and builds its rows before touching the document, so unreadable content returns
// early with the selection still in place. Text goes in as a model of its own, and the other kinds
// go in as rows.
bool Cursor::insertModel(const EquationModel::View& model) {
  auto s = scene();
  auto run = active.lockText();
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  if (!s || !phrase)
    return false;
  std::unique_ptr<Command::Command> setting;
  std::vector<std::shared_ptr<SubPhrase>> rows;
  std::shared_ptr<EquationModel::LineList> listModel;
  EquationModel::Text text;
  bool isText = false;
  switch (model.view_type()) {
  case EquationModel::ViewType_Text:
    if (!NativeData::readTextEntry(model, &text))
      return false;
    isText = true;
    break;
  case EquationModel::ViewType_SubPhrase: {
    EquationModel::SubPhrase p;
    if (!model.content().UnpackTo(&p))
      return false;
    // The inserted views take their defaults from the phrase they land in.
    if (auto view = viewFromModel(s, phrase->attribute, p))
      rows.push_back(std::move(view));
    break;
  }
  case EquationModel::ViewType_Line: {
    EquationModel::Line l;
    if (!model.content().UnpackTo(&l))
      return false;
    if (auto row = rowFromLineModel(s, active.attributeAtCursor(), l, phrase->attribute))
      rows.push_back(std::move(row));
    break;
  }
  case EquationModel::ViewType_LineList: {
    auto parsed = std::make_shared<EquationModel::LineList>();
    if (!model.content().UnpackTo(parsed.get()))
      return false;
    const EquationModel::LineList& list = *parsed;
    // The list is shared with the insertion command, so it can live on after this call.
    listModel = parsed;
    rows = rowsFromLineList(*s, active.attributeAtCursor(), list, phrase->attribute);
    // The setting is only taken over along with rows; a list that yields none changes nothing.
    if (list.has_globalsetting() && !rows.empty())
      setting = Command::makeUpdateGlobalSettingCommand(s, list.globalsetting());
    break;
  }
  default:
    return false;
  }
  if (!isText && rows.empty())
    return false;
  const size_t before = s->commandStack().undoCount();
  pushReplacingSelection([&](Command::CommandListBuilder& b) {
    if (isText)
      return Text::modelTextLength(text) == 0 || b.run(Command::makeInsertTextModelCommand(active, text));
    if (!runInsertRows(b, rows, listModel))
      return false;
    // The setting changes once the lines are in, and goes back first.
    return !setting || b.run(std::move(setting));
  });
  // pushReplacingSelection returns nothing, so a grown undo count is the sign of success. An empty
  // text therefore gives false.
  return s->commandStack().undoCount() > before;
}

}  // namespace UI
