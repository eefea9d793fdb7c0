// The cursor's operations over rows: line breaks, row joins, vertical moves,
// pointer placement, and native data in and out.
#include <algorithm>

#include "editor/construct/Pile.h"
#include "editor/edit/CommandStack.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/LineCommands.h"
#include "editor/edit/PhraseModelCommands.h"
#include "editor/edit/RowsFromModel.h"
#include "editor/edit/StructureCommands.h"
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

std::vector<std::shared_ptr<SubPhrase>> Cursor::rowsForLines(const std::vector<std::u16string>& lines) const {
  std::vector<std::shared_ptr<SubPhrase>> rows;
  auto run = active.lockText();
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  auto s = run ? run->scene() : nullptr;
  if (!phrase || !s)
    return rows;
  const TextAttribute atCaret = active.attributeAtCursor();
  for (auto& line : lines) {
    // An empty line gets a run without fragments, as an emptied run has, so
    // that undoing typing into it gives back the same bytes.
    auto text = line.empty() ? makeText(s, EquationModel::Text{}, atCaret) : makeText(s, line, atCaret);
    auto row = text ? SubPhrase::create(s, phrase->attribute, {text}) : nullptr;
    if (!row)
      return {};
    rows.push_back(std::move(row));
  }
  return rows;
}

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
  if (lines.size() < 2)
    return;
  for (auto& line : lines)
    if (line.find(u'\n') != std::u16string::npos || line.find(u'\r') != std::u16string::npos)
      return;
  pushReplacingSelection([&](Command::CommandListBuilder& b) { return runInsertRows(b, rowsForLines(lines)); });
}

void Cursor::insertLineBreak() { insertLines({u"", u""}); }

void Cursor::deleteToItemStart() {
  auto s = scene();
  auto phrase = caretPhrase();
  if (!s || !phrase || !phrase->firstText())
    return;
  setAnchor(textCursorAtStart(phrase->firstText()));
  if (hasSelection())
    if (auto deletion = deleteSelectionCommand())
      s->commandStack().push(std::move(deletion));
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

namespace {

// The deepest view under the point below the document's lines: a run, a
// construct or a slot. Null on a line itself or outside every line, where
// the line rules of positionAtPoint decide.
std::shared_ptr<View> viewInsideLine(const std::shared_ptr<TypesetScene>& s, double x, double y) {
  if (!s || !s->rootPile)
    return nullptr;
  auto v = s->rootPile->hitTest(x, y);
  if (!v || v == s->rootPile)
    return nullptr;
  if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(v); phrase && phrase->isLine())
    return nullptr;
  return v;
}

}  // namespace

void Cursor::placeAtPoint(double x, double y) {
  auto s = scene();
  auto v = viewInsideLine(s, x, y);
  if (auto t = std::dynamic_pointer_cast<Text>(v)) {
    placeInTextAtX(t, x);
    return;
  }
  if (std::dynamic_pointer_cast<EquationConstruct::Construct>(v)) {
    placeInView(v);
    return;
  }
  if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(v)) {
    if (phrase->isEmpty())
      placeInTextAtX(phrase->firstText(), x);
    else
      placeAtX(phrase, x);
    return;
  }
  TextCursor at = positionAtPoint(x, y);
  if (!at.lockText())
    return;
  setPosition(at);
  if (s)
    s->setCaretText(at.lockText());
}

void Cursor::extendToPoint(double x, double y) {
  auto v = viewInsideLine(scene(), x, y);
  if (auto t = std::dynamic_pointer_cast<Text>(v)) {
    dragToText(t, x);
    return;
  }
  if (std::dynamic_pointer_cast<EquationConstruct::Construct>(v)) {
    dragToConstruct(v, x);
    return;
  }
  if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(v)) {
    if (!phrase->isEmpty())
      dragTo(phrase, x);
    else if (auto c = phrase->enclosingConstruct())
      dragToConstruct(c, x);
    else
      dragToText(phrase->firstText(), x);
    return;
  }
  TextCursor at = positionAtPoint(x, y);
  auto run = at.lockText();
  if (!run)
    return;
  // On a line: the run or construct under x of the line the rules chose.
  if (auto line = run->enclosingPhrase())
    dragTo(line, x);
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
    if (auto row = rowFromLineModel(s, active.attributeAtCursor(), l))
      rows.push_back(std::move(row));
    break;
  }
  case EquationModel::ViewType_LineList: {
    auto parsed = std::make_shared<EquationModel::LineList>();
    if (!model.content().UnpackTo(parsed.get()))
      return false;
    const EquationModel::LineList& list = *parsed;
    listModel = parsed;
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
    if (!runInsertRows(b, rows, listModel))
      return false;
    // The setting changes once the lines are in, and goes back first.
    return !setting || b.run(std::move(setting));
  });
  return s->commandStack().undoCount() > before;
}

}  // namespace UI
