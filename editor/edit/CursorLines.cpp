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
#include "editor/edit/TextRange.h"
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
    auto text = makeText(s, line, atCaret);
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

// The view a press or drag at a scene point targets: the deepest view under
// it; outside the document's box the first line (above), the last (below)
// or the line at that height; in the gap between lines the root itself.
std::shared_ptr<View> sceneViewAt(const std::shared_ptr<TypesetScene>& s, double x, double y) {
  if (!s || !s->rootPile)
    return nullptr;
  auto root = s->rootPile;
  if (auto v = root->hitTest(x, y))
    return v;
  if (root->rowCount <= 0 || !root->row(0))
    return nullptr;
  const double top = root->origin().second;
  const double bottom = top + root->ascent + root->descent;
  if (y >= bottom)
    return root->row(root->rowCount - 1);
  if (y <= top)
    return root->row(0);
  for (int i = 0; i < root->rowCount; ++i) {
    auto line = root->row(i);
    if (!line)
      continue;
    const double lineTop = line->origin().second;
    if (lineTop <= y && y <= lineTop + line->ascent + line->descent)
      return line;
  }
  return root;
}

}  // namespace

void Cursor::placeAtPoint(double x, double y) {
  auto v = sceneViewAt(scene(), x, y);
  if (auto t = std::dynamic_pointer_cast<Text>(v)) {
    placeInTextAtX(t, x);
  } else if (std::dynamic_pointer_cast<EquationConstruct::Construct>(v)) {
    placeInView(v);  // a Pile, the root included, changes nothing
  } else if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(v)) {
    if (phrase->isEmpty())
      placeInTextAtX(phrase->firstText(), x);
    else
      placeAtX(phrase, x);
  }
}

void Cursor::extendToPoint(double x, double y) {
  auto v = sceneViewAt(scene(), x, y);
  if (auto t = std::dynamic_pointer_cast<Text>(v)) {
    dragToText(t, x);
  } else if (std::dynamic_pointer_cast<EquationConstruct::Construct>(v)) {
    dragToConstruct(v, x);
  } else if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(v)) {
    if (!phrase->isEmpty())
      dragTo(phrase, x);
    else if (auto c = phrase->enclosingConstruct(); c && !phrase->isLine())
      dragToConstruct(c, x);
    else
      dragToText(phrase->firstText(), x);
  }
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

bool Cursor::selectionToModel(EquationModel::View& out) const {
  const int order = selectionOrder();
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
    listModel = parsed;
    rows = rowsFromLineList(*s, active.attributeAtCursor(), list, phrase->attribute);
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
