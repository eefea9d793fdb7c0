#pragma once

#include <memory>
#include <vector>

#include "editor/view/Command.h"

namespace Command {

// Commands run one after another and taken back in reverse, as one step.
class CommandList : public Command {
public:
  explicit CommandList(std::vector<std::unique_ptr<Command>> commands) : list(std::move(commands)) {}
  ~CommandList() override;
  void redo() override;
  void undo() override;
  bool empty() const { return list.empty(); }

private:
  std::vector<std::unique_ptr<Command>> list;
};

// Builds a list while applying each step, so that every step is made from
// the document its predecessors leave; take() undoes them all again and
// hands back the unapplied list for the undo history.
class CommandListBuilder {
public:
  ~CommandListBuilder();
  // Applies and keeps the command; false (nothing kept) for a null one.
  bool run(std::unique_ptr<Command> command);
  bool empty() const { return steps.empty(); }
  size_t size() const { return steps.size(); }
  std::unique_ptr<Command> take();

private:
  std::vector<std::unique_ptr<Command>> steps;
};

}  // namespace Command
