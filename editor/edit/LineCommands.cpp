#include "editor/edit/LineCommands.h"

#include "editor/construct/Pile.h"
#include "editor/edit/Cursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace Command {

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
  steps.clear();
  return out;
}

namespace {

void placeCaret(const std::shared_ptr<Text>& run, uint32_t position) {
  if (!run)
    return;
  auto scene = run->scene();
  if (!scene || !scene->cursor())
    return;
  TextCursor c = makeTextCursor(run);
  c.setPosition(position, false);
  scene->cursor()->setPosition(c);
}

int length(const Text& run) { return static_cast<int>(run.textLength()); }

class LineBreakCommand : public Command {
public:
  LineBreakCommand(std::shared_ptr<EquationConstruct::Pile> pile_, std::shared_ptr<Text> run_, uint32_t position_)
      : pile(std::move(pile_)), run(std::move(run_)), position(position_) {}

  void redo() override {
    if (!pile || !run)
      return;
    auto phrase = run->enclosingPhrase();
    if (!phrase)
      return;
    const int end = length(*run);
    whole = run->fragmentsToModel();
    EquationModel::Text tail = run->fragmentRangeToModel(static_cast<int>(position), end);
    if (static_cast<int>(position) < end)
      run->removeRange(static_cast<int>(position), end);
    if (!row) {
      auto scene = run->scene();
      if (!scene)
        return;
      auto text = makeText(scene, tail, run->attributeAt(static_cast<int>(position)));
      if (!text)
        return;
      row = SubPhrase::create(scene, phrase->attribute, {text});
      if (!row)
        return;
    }
    pile->insertRows(static_cast<uint16_t>(phrase->slotIndex + 1), {row});
    placeCaret(row->firstText(), 0);
  }

  void undo() override {
    if (!pile || !run || !row)
      return;
    pile->removeRows(row->slotIndex);
    // The run gets back its fragments exactly as they were.
    if (length(*run) > 0)
      run->removeRange(0, length(*run));
    if (Text::modelTextLength(whole) > 0)
      run->insertModelText(whole, 0);
    placeCaret(run, position);
  }

private:
  std::shared_ptr<EquationConstruct::Pile> pile;
  std::shared_ptr<Text> run;
  uint32_t position;
  std::shared_ptr<SubPhrase> row;
  EquationModel::Text whole;
};

class JoinRowCommand : public Command {
public:
  JoinRowCommand(std::shared_ptr<EquationConstruct::Pile> pile_, std::shared_ptr<SubPhrase> row_,
                 std::shared_ptr<Text> above_)
      : pile(std::move(pile_)), row(std::move(row_)), above(std::move(above_)) {}

  void redo() override {
    if (!pile || !row || !above)
      return;
    auto text = row->firstText();
    if (!text)
      return;
    joinAt = above->textLength();
    index = row->slotIndex;
    EquationModel::Text moved = text->fragmentsToModel();
    pile->removeRows(index);
    if (Text::modelTextLength(moved) > 0)
      above->insertModelText(moved, static_cast<int>(joinAt));
    placeCaret(above, joinAt);
  }

  void undo() override {
    if (!pile || !row || !above)
      return;
    const int end = length(*above);
    if (static_cast<int>(joinAt) < end)
      above->removeRange(static_cast<int>(joinAt), end);
    pile->insertRows(index, {row});
    placeCaret(row->firstText(), 0);
  }

private:
  std::shared_ptr<EquationConstruct::Pile> pile;
  std::shared_ptr<SubPhrase> row;
  std::shared_ptr<Text> above;
  uint32_t joinAt = 0;
  uint16_t index = 0;
};

}  // namespace

std::unique_ptr<Command> makeLineBreakCommand(const TextCursor& caret) {
  auto run = caret.lockText();
  auto phrase = run ? run->enclosingPhrase() : nullptr;
  auto pile = phrase ? phrase->enclosingPile() : nullptr;
  if (!pile || phrase->lastText() != run)
    return nullptr;
  return std::make_unique<LineBreakCommand>(pile, run, caret.position);
}

std::unique_ptr<Command> makeJoinRowCommand(const std::shared_ptr<SubPhrase>& row) {
  auto pile = row ? row->enclosingPile() : nullptr;
  if (!pile || row->slotIndex == 0 || row->firstText() != row->lastText())
    return nullptr;
  auto above = pile->row(row->slotIndex - 1);
  auto aboveRun = above ? above->lastText() : nullptr;
  if (!aboveRun)
    return nullptr;
  return std::make_unique<JoinRowCommand>(pile, row, aboveRun);
}

}  // namespace Command
