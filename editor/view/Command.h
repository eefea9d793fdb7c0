#pragma once

namespace Command {

// An undoable edit: constructed unapplied, applied by redo, taken back by undo.
class Command {
public:
  virtual ~Command() = default;
  virtual void redo() = 0;
  virtual void undo() = 0;
};

}  // namespace Command
