// The undo history on its own: order, ownership and the two listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/view/CommandStack.h"

namespace {

struct Log {
  std::vector<std::string> lines;
};

class Recorded : public Command::Command {
public:
  Recorded(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~Recorded() override { log_.lines.push_back("~" + name_); }
  void redo() override { log_.lines.push_back("redo " + name_); }
  void undo() override { log_.lines.push_back("undo " + name_); }

private:
  Log& log_;
  std::string name_;
};

TEST(CommandStack, PushUndoRedoAndTheListeners) {
  Log log;
  CommandStack stack;
  std::vector<std::pair<bool, bool>> reports;
  bool undoState = false;
  stack.canUndoChanged = [&](bool b) { undoState = b; };
  stack.canRedoChanged = [&](bool b) { reports.push_back({undoState, b}); };

  stack.undo();
  stack.redo();
  stack.push(nullptr);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(log.lines.empty());

  stack.push(std::make_unique<Recorded>(log, "a"));
  auto* a = stack.newestUndo();
  stack.undo();
  stack.redo();
  EXPECT_EQ(stack.newestUndo(), a);  // the same object travels between the histories
  EXPECT_EQ(reports, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, false}}));

  // A push after an undo destroys the undone command before the new redo.
  stack.push(std::make_unique<Recorded>(log, "b"));
  stack.undo();
  stack.push(std::make_unique<Recorded>(log, "c"));
  EXPECT_FALSE(stack.canRedo());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"redo a", "undo a", "redo a", "redo b", "undo b", "~b", "redo c"}));

  // A null push keeps the redo history.
  stack.undo();
  stack.push(nullptr);
  EXPECT_TRUE(stack.canRedo());

  // Discarding it (a command grown in place) tells the listeners, once.
  reports.clear();
  stack.discardRedo();
  stack.discardRedo();
  EXPECT_FALSE(stack.canRedo());
  EXPECT_EQ(reports, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST(CommandStack, ManyUndosRevertInReverseOrder) {
  Log log;
  CommandStack stack;
  for (int i = 0; i < 500; ++i)
    stack.push(std::make_unique<Recorded>(log, std::to_string(i)));
  log.lines.clear();
  while (stack.canUndo())
    stack.undo();
  ASSERT_EQ(log.lines.size(), 500u);
  EXPECT_EQ(log.lines.front(), "undo 499");
  EXPECT_EQ(log.lines.back(), "undo 0");
  EXPECT_EQ(stack.redoCount(), 500u);
}

}  // namespace
