/*
 * Keeps the caret and selection as two text positions, an anchor and an active end, and turns
 * edits into commands on the scene's stack. Plain moves set the active end and collapse the anchor
 * onto it. Formatting and queries first bring the two ends into document order. Deletion chooses
 * its command by what the ends share: a run, a phrase or a pile. Backspace at the start of a run
 * goes the same way, by first selecting what has to go. Where one command depends on the result of
 * another, the first is carried out, the second made, and the first undone again before anything
 * is pushed.
 */
#include "editor/edit/Cursor.h"

#include "editor/edit/RangeFormatting.h"
#include "editor/edit/StructureCommands.h"
#include "editor/edit/TextCommands.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace UI {


std::unique_ptr<Cursor> Cursor::create(const std::shared_ptr<TypesetScene>& scene, const TextCursor& position) {
  if (!scene || !position.lockText())
    return nullptr;
  return std::make_unique<Cursor>(scene, position);
}

Cursor::Cursor(const std::shared_ptr<TypesetScene>& scene_, const TextCursor& position)
    : sceneLink(scene_), anchor(position), active(position) {
  anchor.clearSelection();
  active.clearSelection();
}

std::shared_ptr<SubPhrase> Cursor::caretPhrase() const {
  auto t = active.lockText();
  return t ? t->enclosingPhrase() : nullptr;
}

bool Cursor::hasSelection() const {
  auto a = anchor.lockText();
  auto c = active.lockText();
  if (!a || !c)
    return false;
  // Inside one run the positions must differ; ends in different runs count as a selection without
  // looking at positions.
  if (a == c)
    return anchor.position != active.position;
  auto pa = a->enclosingPhrase();
  auto pc = c->enclosingPhrase();
  if (!pa || !pc)
    return false;
  if (pa == pc)
    return true;
  // Ends in different phrases can be joined only when both phrases are rows of the same pile. A
  // slot and the text outside its construct make no selection.
  auto pileA = pa->enclosingPile();
  return pileA && pileA == pc->enclosingPile();
}

// Answers 0 when the anchor comes first, 1 when the active end does, and 2 when the ends cannot be
// compared. Dragging back from position 5 to 2 in one run gives 1.
int Cursor::selectionOrder() const {
  auto a = anchor.lockText();
  auto c = active.lockText();
  if (!a || !c)
    return 2;
  if (a == c)
    return active.position < anchor.position ? 1 : 0;
  auto pa = a->enclosingPhrase();
  auto pc = c->enclosingPhrase();
  if (!pa || !pc)
    return 2;
  // Order within a phrase is read from the x of the runs, so it depends on a layout that is up to
  // date.
  if (pa == pc)
    return c->x > a->x ? 0 : 1;
  auto pileA = pa->enclosingPile();
  if (pileA && pileA == pc->enclosingPile())
    return pa->slotIndex >= pc->slotIndex ? 1 : 0;
  return 2;
}

// The two ends in document order; false without a comparable selection.
static bool orderedEnds(const Cursor& cursor, TextCursor& first, TextCursor& last) {
  if (!cursor.hasSelection())
    return false;
  const int order = cursor.selectionOrder();
  if (order == 2)
    return false;
  first = order == 0 ? cursor.anchorPosition() : cursor.activePosition();
  last = order == 0 ? cursor.activePosition() : cursor.anchorPosition();
  return true;
}

FontRef Cursor::selectionFont() const {
  TextCursor first, last;
  FontRef out{};
  if (orderedEnds(*this, first, last))
    rangeFont(first, last, out);
  return out;
}

bool Cursor::selectionColor(TextColor& out) const {
  TextCursor first, last;
  return orderedEnds(*this, first, last) && rangeColor(first, last, out);
}

bool Cursor::selectionSize(SizeInfo& out) const {
  TextCursor first, last;
  return orderedEnds(*this, first, last) && rangeSizeInfo(first, last, out);
}

void Cursor::setSelectionFont(FontRef font) {
  TextCursor first, last;
  if (orderedEnds(*this, first, last))
    applyFontToRange(first, last, std::move(font));
}

void Cursor::setSelectionColor(const TextColor& color) {
  TextCursor first, last;
  if (orderedEnds(*this, first, last))
    applyColorToRange(first, last, color);
}

void Cursor::setSelectionSize(const SizeInfo& size) {
  TextCursor first, last;
  if (orderedEnds(*this, first, last))
    applySizeInfoToRange(first, last, size);
}

double Cursor::caretPoint() const {
  auto t = active.lockText();
  return t ? t->origin().first + active.caretX() : 0.0;
}

double Cursor::anchorPoint() const {
  auto t = anchor.lockText();
  return t ? t->origin().first + anchor.caretX() : 0.0;
}

Rect Cursor::caretRect() const {
  auto t = active.lockText();
  if (!t)
    return {};
  auto [ox, oy] = t->origin();
  // The height is that of the whole run, whatever character the caret stands at.
  return Rect(ox + active.caretX(), oy, 2, t->ascent + t->descent);
}

void Cursor::setPosition(const TextCursor& position) {
  active = position;
  // A combining mark typed alone joins the cluster before it, so the
  // insertion's count can run past the end; a caret there could type nothing.
  active.setPosition(active.position);
  collapse();
}

// Moves one end without collapsing, unlike setPosition, so a selection can be built from this and
// setActive.
void Cursor::setAnchor(const TextCursor& position) {
  anchor = position;
  anchor.clearSelection();
}

void Cursor::setActive(const TextCursor& position) {
  active = position;
  active.clearSelection();
}

void Cursor::placeInTextAtX(const std::shared_ptr<Text>& text, double px) {
  if (!text)
    return;
  active = text->cursorAtX(px);
  collapse();
  // The scene is told of the caret's text only when the position found really lies in the run that
  // was asked for.
  if (active.lockText() == text)
    if (auto s = scene())
      s->setCaretText(text);
}

void Cursor::moveToLineStart(bool) {
  auto phrase = caretPhrase();
  auto line = phrase ? phrase->enclosingLinePhrase() : nullptr;
  if (!line || !line->firstText())
    return;
  active = textCursorAtStart(line->firstText());
  collapse();
}

void Cursor::moveToLineEnd(bool) {
  auto phrase = caretPhrase();
  auto line = phrase ? phrase->enclosingLinePhrase() : nullptr;
  if (!line || !line->lastText())
    return;
  active = textCursorAtEnd(line->lastText());
  collapse();
}

// Row i of the document, or null (negative i counts from the last row).
static std::shared_ptr<SubPhrase> documentRow(const std::shared_ptr<TypesetScene>& s, int i) {
  if (!s || !s->rootPile || s->rootPile->rowCount <= 0)
    return nullptr;
  // With three rows, -1 becomes row 2, the last one.
  return s->rootPile->row(i < 0 ? s->rootPile->rowCount + i : i);
}

void Cursor::moveToDocumentStart() {
  auto row = documentRow(scene(), 0);
  if (!row || !row->firstText())
    return;
  active = textCursorAtStart(row->firstText());
  collapse();
}

void Cursor::moveToDocumentEnd() {
  auto row = documentRow(scene(), -1);
  if (!row || !row->lastText())
    return;
  active = textCursorAtEnd(row->lastText());
  collapse();
}

void Cursor::selectAll() {
  auto s = scene();
  auto first = documentRow(s, 0);
  if (!first || !first->firstText())
    return;
  anchor = textCursorAtStart(first->firstText());
  auto last = documentRow(s, -1);
  // If the last row has no text, the active end joins the new anchor instead of staying at its old
  // place.
  if (last && last->lastText())
    active = textCursorAtEnd(last->lastText());
  else
    active = anchor;
}

// Makes the command but leaves it to the caller to push it; the document ends up as it was. Null
// means there is nothing that can be deleted.
std::unique_ptr<Command::Command> Cursor::deleteSelectionCommand() {
  if (!hasSelection())
    return nullptr;
  auto a = anchor.lockText();
  auto c = active.lockText();
  if (!a || !c)
    return nullptr;
  if (a == c)
    return Command::makeDeleteTextCommand(anchor, active);
  auto pa = a->enclosingPhrase();
  auto pc = c->enclosingPhrase();
  if (!pa || !pc)
    return nullptr;
  if (pa == pc)
    return Command::makeDeleteSubPhraseCommand(active, anchor);
  auto pile = pa->enclosingPile();
  if (!pile || pile != pc->enclosingPile())
    return nullptr;
  auto rows = Command::makeDeleteMultilineCommand(active, anchor);
  // The document's own pile stays a pile even with a single row, so its deletion needs no
  // conversion.
  if (!rows || pile->documentRoot)
    return rows;
  // An inner pile merged down to one row turns back into a plain slot.
  rows->redo();
  std::unique_ptr<Command::Command> conversion;
  // The row count and the active position are wanted as they are after the merge, so this is done
  // while the deletion is in effect. A two-row pile merged into one row gets the conversion; a
  // three-row pile that loses one row keeps 2 and stays a pile.
  if (pile->rowCount < 2)
    conversion = Command::makeConvertPileToSlotCommand(active);
  // The trial is taken back, so that the returned command starts from the unchanged document.
  rows->undo();
  if (!conversion)
    return rows;
  return Command::makePairCommand(std::move(rows), std::move(conversion));
}

// Tries the cases in order: a selection, then the start of a run, where a construct, a row break
// or the enclosing construct goes, and last a single character inside the run.
void Cursor::deleteBackward() {
  auto s = scene();
  if (!s)
    return;
  if (hasSelection()) {
    if (auto deletion = deleteSelectionCommand())
      s->commandStack().push(std::move(deletion));
    return;
  }
  auto run = active.lockText();
  if (!run)
    return;
  if (active.position == 0) {
    auto phrase = run->enclosingPhrase();
    if (!phrase)
      return;
    // Selects what Backspace takes away, then deletes it as a selection.
    auto selectBack = [&](const TextCursor& newAnchor, const TextCursor& newActive) {
      // The anchor must be set first: callers pass `active` itself by reference as the new anchor,
      // and setting the active end earlier would overwrite it.
      setAnchor(newAnchor);
      setActive(newActive);
      if (hasSelection())
        if (auto deletion = deleteSelectionCommand())
          s->commandStack().push(std::move(deletion));
    };
    if (auto before = run->previousConstruct()) {
      // The selection ends where the text before the construct ends, so it covers the construct
      // and no characters around it.
      if (auto t = before->previousText())
        selectBack(active, textCursorAtEnd(t));
      return;
    }
    auto pile = phrase->enclosingPile();
    if (pile && phrase->slotIndex > 0) {
      // From the start of this row to the end of the one above there is only the row break, so the
      // deletion joins the two rows.
      if (auto above = pile->row(phrase->slotIndex - 1); above && above->lastText())
        selectBack(active, textCursorAtEnd(above->lastText()));
      return;
    }
    // The first row of the document has nothing before it to take away.
    if (pile && pile->documentRoot)
      return;
    // At the start of a slot: the whole construct goes.
    auto construct = phrase->enclosingConstruct();
    auto before = construct ? construct->previousText() : nullptr;
    auto after = construct ? construct->nextText() : nullptr;
    // The selection spans from the text after the construct to the text before it, so both
    // neighbours are needed.
    if (before && after)
      selectBack(textCursorAtStart(after), textCursorAtEnd(before));
    return;
  }
  // Repeated Backspaces grow one undo step as long as the newest command worked on this run and
  // starts where the caret now is. Marks at that position end the series, and a new command is
  // pushed.
  auto* newest = dynamic_cast<Command::DeleteChar*>(s->commandStack().newestUndo());
  if (newest && newest->run() == run && newest->startPosition() == active.position &&
      run->embellishmentsAt(static_cast<int>(active.position)).empty()) {
    // Growing the newest command makes any undone command stale: it was
    // recorded against positions that no longer hold.
    s->commandStack().discardRedo();
    newest->extend();
    return;
  }
  s->commandStack().push(Command::makeDeleteChar(active));
}

void Cursor::insertString(const std::u16string& text) {
  if (text.empty())
    return;
  if (text.find(u'\n') == std::u16string::npos && text.find(u'\r') == std::u16string::npos)
    insertSingleLine(text);
  else
    insertLines(splitLines(text));
}

void Cursor::insertSingleLine(const std::u16string& text) {
  if (text.find(u'\n') != std::u16string::npos || text.find(u'\r') != std::u16string::npos)
    return;
  auto s = scene();
  if (!s)
    return;
  if (!hasSelection()) {
    s->commandStack().push(Command::makeInsertTextCommand(active, text));
  } else {
    auto deletion = deleteSelectionCommand();
    if (!deletion)
      return;
    // The insertion has to be made against the text as it is without the selection, so the
    // deletion is carried out for a moment. It is undone before the insertion is checked, so a
    // failure there leaves the document unchanged.
    deletion->redo();
    auto insertion = Command::makeInsertTextCommand(active, text);
    deletion->undo();
    if (!insertion)
      return;
    // As a pair, the replacement is undone in one step.
    s->commandStack().push(Command::makePairCommand(std::move(deletion), std::move(insertion)));
  }
  s->cursorSelectionChanged();
  // Quick input comes last because it works on text that must already be in the document.
  checkQuickInput(text);
}

}  // namespace UI
