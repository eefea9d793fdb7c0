/*
 * Groups commands into one undo step, building the group by applying each command so that the next
 * can be made from its result.
 */
#include "editor/edit/LineCommands.h"


namespace Command {

// Frees the last command first, an order the vector's own destructor does not promise.
CommandList::~CommandList() {
  while (!list.empty())
    list.pop_back();
}

void CommandList::redo() {
  for (auto& c : list)
    c->redo();
}

void CommandList::undo() {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    (*it)->undo();
}

CommandListBuilder::~CommandListBuilder() {
  // Never leave half an edit behind.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    (*it)->undo();
}

bool CommandListBuilder::run(std::unique_ptr<Command> command) {
  if (!command)
    return false;
  command->redo();
  steps.push_back(std::move(command));
  return true;
}

std::unique_ptr<Command> CommandListBuilder::take() {
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    (*it)->undo();
  auto out = std::make_unique<CommandList>(std::move(steps));
  // With no steps left, the builder's destructor undoes nothing a second time.
  steps.clear();
  return out;
}

}  // namespace Command
