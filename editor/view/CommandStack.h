#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "editor/view/Command.h"

// The scene's undo history: commands applied on push, walked back by undo
// and forwards by redo.
class CommandStack {
public:
  using Listener = std::function<void(bool)>;

  CommandStack() = default;
  ~CommandStack();
  CommandStack(const CommandStack&) = delete;
  CommandStack& operator=(const CommandStack&) = delete;

  void push(std::unique_ptr<Command::Command> command);
  void undo();
  void redo();
  bool canUndo() const { return !undoHistory.empty(); }
  bool canRedo() const { return !redoHistory.empty(); }
  Command::Command* newestUndo() const { return undoHistory.empty() ? nullptr : undoHistory.back().get(); }
  // Drops every undone command; a command grown in place makes them stale.
  void discardRedo();
  size_t undoCount() const { return undoHistory.size(); }
  size_t redoCount() const { return redoHistory.size(); }

  Listener canUndoChanged;
  Listener canRedoChanged;

private:
  void notify();
  void dropRedo();

  std::deque<std::unique_ptr<Command::Command>> undoHistory;
  std::deque<std::unique_ptr<Command::Command>> redoHistory;
};
