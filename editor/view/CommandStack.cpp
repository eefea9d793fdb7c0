/*
 * Moves owned commands between two histories, newest at the back, and reports after each move
 * whether undo and redo are possible.
 */
#include "editor/view/CommandStack.h"

CommandStack::~CommandStack() {
  // Cleared first, so a command's destructor that reaches the stack cannot trigger a listener.
  canUndoChanged = nullptr;
  canRedoChanged = nullptr;
  redoHistory.clear();
  undoHistory.clear();
}

void CommandStack::notify() {
  if (canUndoChanged)
    canUndoChanged(!undoHistory.empty());
  if (canRedoChanged)
    canRedoChanged(!redoHistory.empty());
}

void CommandStack::dropRedo() {
  // Pops from the back, which fixes the order in which the commands are destroyed.
  while (!redoHistory.empty())
    redoHistory.pop_back();
}

void CommandStack::discardRedo() {
  if (redoHistory.empty())
    return;
  dropRedo();
  // The redo action greys out, as after a push.
  notify();
}

void CommandStack::push(std::unique_ptr<Command::Command> command) {
  if (!command)
    return;
  dropRedo();
  command->redo();
  undoHistory.push_back(std::move(command));
  notify();
}

void CommandStack::undo() {
  if (undoHistory.empty())
    return;
  auto command = std::move(undoHistory.back());
  undoHistory.pop_back();
  // The command is in neither history while it runs.
  command->undo();
  redoHistory.push_back(std::move(command));
  notify();
}

void CommandStack::redo() {
  if (redoHistory.empty())
    return;
  auto command = std::move(redoHistory.back());
  redoHistory.pop_back();
  command->redo();
  undoHistory.push_back(std::move(command));
  notify();
}
