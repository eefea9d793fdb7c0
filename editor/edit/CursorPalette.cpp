// The insert palette's symbols at the caret.
#include "editor/edit/Cursor.h"
#include "editor/edit/TextCommands.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace UI {

namespace {

// The newest symbol insertion, also as the second half of the pair that
// replaced a selection.
InsertChar* newestSymbolInsertion(CommandStack& stack) {
  Command::Command* newest = stack.newestUndo();
  if (auto* symbol = dynamic_cast<InsertChar*>(newest))
    return symbol;
  if (auto* pair = dynamic_cast<Command::PairCommand*>(newest))
    return dynamic_cast<InsertChar*>(pair->secondCommand());
  return nullptr;
}

}  // namespace

void Cursor::insertText(const std::u16string& text) {
  auto s = scene();
  if (!s || text.empty())
    return;
  if (hasSelection()) {
    auto deletion = deleteSelectionCommand();
    if (!deletion)
      return;
    deletion->redo();
    auto insertion = makeInsertChar(active, text);
    deletion->undo();
    if (!insertion)
      return;
    s->commandStack().push(Command::makePairCommand(std::move(deletion), std::move(insertion)));
    s->cursorSelectionChanged();
    checkQuickInput(text);
    return;
  }
  auto run = active.lockText();
  if (!run)
    return;
  InsertChar* symbol = newestSymbolInsertion(s->commandStack());
  if (symbol && symbol->runText() == run && symbol->endPosition() == active.position) {
    // Growing the newest command leaves every undone one stale: it was
    // recorded against a document that no longer holds.
    s->commandStack().discardRedo();
    symbol->append(text);
  } else {
    s->commandStack().push(makeInsertChar(active, text));
  }
  s->cursorSelectionChanged();
  checkQuickInput(text);
}

}  // namespace UI
