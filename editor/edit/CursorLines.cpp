// The cursor's operations over rows: line breaks, row joins, vertical moves,
// pointer placement, and native data in and out.
#include <algorithm>

#include "editor/construct/Pile.h"
#include "editor/edit/CommandStack.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/LineCommands.h"
#include "editor/edit/PhraseModelCommands.h"
#include "editor/edit/RowsFromModel.h"
#include "editor/edit/TextCommands.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewFromModel.h"
#include "proto/PhraseReader.h"

namespace UI {

std::vector<std::u16string> splitLines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (ch == u'\r' || ch == u'\n') {
      if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(ch);
    }
  }
  return lines;
}

void Cursor::pushReplacingSelection(const std::function<bool(Command::CommandListBuilder&)>& steps) {
  auto s = scene();
  if (!s)
    return;
  Command::CommandListBuilder builder;
  if (hasSelection() && !builder.run(deleteSelectionCommand()))
    return;
  const size_t deletion = builder.size();
  if (!steps(builder) || builder.size() == deletion)
    return;
  s->commandStack().push(builder.take());
  s->cursorSelectionChanged();
}

void Cursor::insertLines(const std::vector<std::u16string>& lines) {
  if (lines.empty())
    return;
  pushReplacingSelection([&](Command::CommandListBuilder& b) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // The scene's caret follows every applied step.
      if (i > 0 && !b.run(Command::makeLineBreakCommand(active)))
        return false;
      if (!lines[i].empty() && !b.run(Command::makeInsertTextCommand(active, lines[i])))
        return false;
    }
    return true;
  });
}

void Cursor::insertLineBreak() { insertLines({u"", u""}); }

void Cursor::deleteToItemStart() {
  auto s = scene();
  if (!s)
    return;
  if (hasSelection()) {
    s->commandStack().push(deleteSelectionCommand());
    return;
  }
  if (active.position == 0 || !active.lockText())
    return;
  TextCursor start = active;
  start.setPosition(0, false);
  s->commandStack().push(Command::makeDeleteTextCommand(start, active));
}

std::unique_ptr<Command::Command> Cursor::deleteRowsCommand(TextCursor first, TextCursor last) {
  // Copies: every applied step moves the caret.
  auto firstRun = first.lockText();
  auto lastRun = last.lockText();
  auto firstRow = firstRun ? firstRun->enclosingPhrase() : nullptr;
  auto lastRow = lastRun ? lastRun->enclosingPhrase() : nullptr;
  auto pile = firstRow ? firstRow->enclosingPile() : nullptr;
  if (!pile || !lastRow || lastRow->enclosingPile() != pile || lastRow->slotIndex <= firstRow->slotIndex)
    return nullptr;
  // Rows with constructs are joined by the construct-aware commands.
  for (int i = firstRow->slotIndex; i <= lastRow->slotIndex; ++i) {
    auto r = pile->row(i);
    if (!r || r->firstText() != r->lastText())
      return nullptr;
  }
  Command::CommandListBuilder b;
  TextCursor head = textCursorAtStart(lastRun);
  if (last.position > 0 && !b.run(Command::makeDeleteTextCommand(head, last)))
    return nullptr;
  TextCursor tailEnd = makeTextCursor(firstRun);
  tailEnd.setPosition(firstRun->textLength(), false);
  if (first.position < tailEnd.position && !b.run(Command::makeDeleteTextCommand(first, tailEnd)))
    return nullptr;
  // Rows strictly between the ends go whole: emptied, then joined.
  for (int i = firstRow->slotIndex + 1; i < lastRow->slotIndex; ++i) {
    auto run = pile->row(i)->firstText();
    if (run->textLength() == 0)
      continue;
    TextCursor end = makeTextCursor(run);
    end.setPosition(run->textLength(), false);
    if (!b.run(Command::makeDeleteTextCommand(textCursorAtStart(run), end)))
      return nullptr;
  }
  const int joins = lastRow->slotIndex - firstRow->slotIndex;
  for (int k = 0; k < joins; ++k)
    if (!b.run(Command::makeJoinRowCommand(pile->row(firstRow->slotIndex + 1))))
      return nullptr;
  return b.take();
}

void Cursor::moveVertically(bool up, bool extend) {
  auto phrase = caretPhrase();
  auto pile = phrase ? phrase->enclosingPile() : nullptr;
  if (!pile)
    return;
  const double x = caretPoint();
  auto next = pile->row(phrase->slotIndex + (up ? -1 : 1));
  if (!next) {
    // The document's first and last rows stop at their ends.
    if (!pile->documentRoot)
      return;
    active = up ? textCursorAtStart(phrase->firstText()) : textCursorAtEnd(phrase->lastText());
  } else {
    auto run = next->textAtX(x);
    if (!run)
      return;
    active = run->cursorAtX(x);
  }
  active.clearSelection();
  if (!extend)
    collapse();
}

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
    if (y <= bottom) {
      // Above the first row, on this row, or in the gap: the nearer row.
      hit = (previous && y < top && y - previousBottom < top - y) ? previous : r;
    }
    previous = r;
    previousBottom = bottom;
  }
  if (!hit)
    hit = previous;
  auto run = hit ? hit->textAtX(x) : nullptr;
  return run ? run->cursorAtX(x) : TextCursor{};
}

void Cursor::placeAtPoint(double x, double y) {
  TextCursor at = positionAtPoint(x, y);
  if (!at.lockText())
    return;
  setPosition(at);
  if (auto s = scene())
    s->setCaretText(at.lockText());
}

void Cursor::extendToPoint(double x, double y) {
  TextCursor at = positionAtPoint(x, y);
  if (!at.lockText())
    return;
  setActive(at);
}

void Cursor::selectWordAtPoint(double x, double y) {
  TextCursor at = positionAtPoint(x, y);
  auto run = at.lockText();
  if (!run)
    return;
  // A word is a stretch of letters and digits inside the run.
  const std::u16string text = run->plainText();
  auto isWord = [](char16_t ch) {
    const char16_t lower = static_cast<char16_t>(ch | 0x20);
    return ch == u'_' || (ch >= u'0' && ch <= u'9') || (lower >= u'a' && lower <= u'z') || ch > 0x7f;
  };
  size_t start = std::min<size_t>(at.position, text.size());
  size_t end = start;
  while (start > 0 && isWord(text[start - 1]))
    --start;
  while (end < text.size() && isWord(text[end]))
    ++end;
  TextCursor a = makeTextCursor(run);
  a.setPosition(static_cast<uint32_t>(start), false);
  TextCursor b = makeTextCursor(run);
  b.setPosition(static_cast<uint32_t>(end), false);
  setPosition(a);
  setActive(b);
}

namespace {

// Walks a row from a run to the right, appending each construct and the
// run after it; false when the chain breaks before the row ends.
bool appendRowFrom(const std::shared_ptr<Text>& run, const std::shared_ptr<Text>& stop, EquationModel::Line& line) {
  auto t = run;
  while (t != stop) {
    auto c = t->nextConstruct();
    if (!c) return stop == nullptr;
    EquationModel::View v;
    *line.add_child() = c->toModel(v);
    t = c->nextText();
    if (!t) return false;
    EquationModel::View tv;
    if (t != stop)
      *line.add_child() = t->toModel(tv);
  }
  return true;
}

}  // namespace

bool Cursor::selectionToModel(EquationModel::View& out) const {
  if (!hasSelection())
    return false;
  auto a = anchor.lockText();
  auto c = active.lockText();
  if (a == c) {
    TextCursor one = active;
    one.anchor = anchor.position;
    out = one.selectionToModel();
    return true;
  }
  const bool activeFirst = selectionOrder() == 1;
  const TextCursor& first = activeFirst ? active : anchor;
  const TextCursor& last = activeFirst ? anchor : active;
  auto firstRun = first.lockText();
  auto lastRun = last.lockText();
  auto firstRow = firstRun->enclosingPhrase();
  auto lastRow = lastRun->enclosingPhrase();
  auto pile = firstRow ? firstRow->enclosingPile() : nullptr;
  if (!pile || !lastRow || firstRow == lastRow || lastRow->slotIndex <= firstRow->slotIndex)
    return false;
  EquationModel::LineList list;
  {
    EquationModel::Line line;
    TextCursor tail = first;
    tail.anchor = first.position;
    tail.position = firstRun->textLength();
    EquationModel::View tv = tail.selectionToModel();
    *line.add_child() = tv;
    if (appendRowFrom(firstRun, nullptr, line))
      *list.add_line() = line;
  }
  for (int i = firstRow->slotIndex + 1; i < lastRow->slotIndex; ++i) {
    auto r = pile->row(i);
    if (!r)
      return false;
    *list.add_line() = r->lineToModel();
  }
  {
    EquationModel::Line line;
    auto start = lastRow->firstText();
    EquationModel::View sv;
    if (start != lastRun)
      *line.add_child() = start->toModel(sv);
    if (appendRowFrom(start, lastRun, line)) {
      TextCursor head = last;
      head.anchor = 0;
      *line.add_child() = head.selectionToModel();
      *list.add_line() = line;
    }
  }
  list.set_ispile(true);
  out.set_view_type(EquationModel::ViewType_LineList);
  out.mutable_content()->PackFrom(list);
  return true;
}

bool Cursor::insertModel(const EquationModel::View& model) {
  auto s = scene();
  auto run = active.lockText();
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  if (!s || !phrase)
    return false;
  std::unique_ptr<Command::Command> setting;
  std::vector<std::shared_ptr<SubPhrase>> rows;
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
    if (auto row = rowFromLineModel(s, active.attributeAtCursor(), l))
      rows.push_back(std::move(row));
    break;
  }
  case EquationModel::ViewType_LineList: {
    EquationModel::LineList list;
    if (!model.content().UnpackTo(&list))
      return false;
    rows = rowsFromLineList(*s, active.attributeAtCursor(), list);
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
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i > 0 && !b.run(Command::makeLineBreakCommand(active)))
        return false;
      if (!rows[i]->isEmpty() && !b.run(Command::makeInsertPhraseModelCommand(active, rows[i])))
        return false;
    }
    // The setting changes once the lines are in, and goes back first.
    return !setting || b.run(std::move(setting));
  });
  return s->commandStack().undoCount() > before;
}

}  // namespace UI
