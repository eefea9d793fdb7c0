// Marks on the character before the caret, from the insert palette.
#include "editor/edit/CommandStack.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/TextCommands.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace UI {

namespace {

// The mark edit on the caret after `deletion` (which may be null), pushed as
// one undo step; only the deletion when there is no character before the
// caret once the selection is gone.
void pushMarkEdit(TypesetScene& scene, std::unique_ptr<Command::Command> deletion, const TextCursor& caret,
                  const std::function<std::unique_ptr<Command::Command>(const TextCursor&)>& make) {
  if (deletion)
    deletion->redo();
  std::unique_ptr<Command::Command> edit;
  if (caret.position > 0 && caret.lockText())
    edit = make(caret);
  if (deletion)
    deletion->undo();
  if (deletion && edit)
    scene.commandStack().push(Command::makePairCommand(std::move(deletion), std::move(edit)));
  else if (deletion)
    scene.commandStack().push(std::move(deletion));
  else if (edit)
    scene.commandStack().push(std::move(edit));
}

}  // namespace

void Cursor::addEmbellishment(int code) {
  auto s = scene();
  if (!s)
    return;
  std::unique_ptr<Command::Command> deletion = hasSelection() ? deleteSelectionCommand() : nullptr;
  if (hasSelection() && !deletion)
    return;
  // The caret where the mark goes: after the deletion, the selection's start.
  TextCursor caret = active;
  if (deletion) {
    deletion->redo();
    caret = active;
    deletion->undo();
  }
  pushMarkEdit(*s, std::move(deletion), caret,
               [code](const TextCursor& c) { return Command::makeInsertEmbellishmentCommand(c, code); });
  s->cursorSelectionChanged();
}

void Cursor::clearEmbellishments() {
  auto s = scene();
  if (!s)
    return;
  std::unique_ptr<Command::Command> deletion = hasSelection() ? deleteSelectionCommand() : nullptr;
  if (hasSelection() && !deletion)
    return;
  TextCursor caret = active;
  if (deletion) {
    deletion->redo();
    caret = active;
    deletion->undo();
  }
  pushMarkEdit(*s, std::move(deletion), caret, [](const TextCursor& c) -> std::unique_ptr<Command::Command> {
    auto run = c.lockText();
    if (!run || run->embellishmentsAt(int(c.position)).empty())
      return nullptr;
    return Command::makeClearEmbellishmentCommand(c);
  });
  s->cursorSelectionChanged();
}

}  // namespace UI
