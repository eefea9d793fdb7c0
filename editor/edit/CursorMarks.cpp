// Marks on the character before the caret, from the insert palette.
#include "editor/edit/Cursor.h"
#include "editor/edit/TextCommands.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace UI {

namespace {

using MakeEdit = std::function<std::unique_ptr<Command::Command>(const TextCursor&)>;

// The mark edit on the character before the caret, after deleting any
// selection, pushed as one undo step; only the deletion when no character
// stands before the caret once the selection is gone.
void editMarks(Cursor& cursor, const MakeEdit& make) {
  auto scene = cursor.scene();
  if (!scene)
    return;
  std::unique_ptr<Command::Command> deletion = cursor.hasSelection() ? cursor.deleteSelectionCommand() : nullptr;
  if (cursor.hasSelection() && !deletion)
    return;
  if (deletion)
    deletion->redo();
  // After the deletion the caret stands where the selection began.
  const TextCursor caret = cursor.activePosition();
  std::unique_ptr<Command::Command> edit;
  if (caret.position > 0 && caret.lockText())
    edit = make(caret);
  if (deletion)
    deletion->undo();
  if (deletion && edit)
    scene->commandStack().push(Command::makePairCommand(std::move(deletion), std::move(edit)));
  else if (deletion)
    scene->commandStack().push(std::move(deletion));
  else if (edit)
    scene->commandStack().push(std::move(edit));
  scene->cursorSelectionChanged();
}

}  // namespace

void Cursor::addEmbellishment(int code) {
  editMarks(*this, [code](const TextCursor& c) { return Command::makeInsertEmbellishmentCommand(c, code); });
}

void Cursor::clearEmbellishments() {
  editMarks(*this, [](const TextCursor& c) -> std::unique_ptr<Command::Command> {
    auto run = c.lockText();
    if (!run || run->embellishmentsAt(int(c.position)).empty())
      return nullptr;
    return Command::makeClearEmbellishmentCommand(c);
  });
}

}  // namespace UI
