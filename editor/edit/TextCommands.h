/*
 * Offers commands that edit one run of text, and a pair that joins two commands into one undo
 * step. Creation changes no text, so a command has to be applied with redo. DeleteChar and
 * InsertChar can also grow in place after that, through extend and append, and expose their run
 * and positions so that a caller can tell whether the next edit adjoins them.
 */
#pragma once

#include <memory>
#include <string>

#include "editor/view/Command.h"
#include "editor/view/TextCursor.h"
#include "proto/EquationModel.pb.h"

struct Embellishment;
class Text;

namespace Command {

// Backspace inside a run; grows while Backspace is pressed again.
class DeleteChar : public Command {
public:
  explicit DeleteChar(const TextCursor& caret);
  void redo() override;
  void undo() override;
  void extend();
  std::shared_ptr<Text> run() const { return cursor.lockText(); }
  uint32_t startPosition() const { return start; }
  uint32_t endPosition() const { return end; }
  const std::u16string& deletedText() const { return deleted; }

private:
  // Set by redo when a mark was taken off instead of the character; undo then restores the mark,
  // and extend refuses.
  std::shared_ptr<Embellishment> removedEmbellishment;
  TextCursor cursor;
  std::u16string deleted;
  // Stays where the caret was at creation; extend lowers only start.
  uint32_t end = 0;
  uint32_t start = 0;
};

// Two commands applied and taken back as one step.
class PairCommand : public Command {
public:
  PairCommand(std::unique_ptr<Command> first, std::unique_ptr<Command> second);
  ~PairCommand() override;
  void redo() override;
  void undo() override;
  Command* secondCommand() const { return second.get(); }

private:
  // Redone first and undone last; may be null, as may the second.
  std::unique_ptr<Command> first;
  std::unique_ptr<Command> second;
};

std::unique_ptr<Command> makeDeleteChar(const TextCursor& caret);
std::unique_ptr<Command> makeInsertTextCommand(const TextCursor& caret, const std::u16string& text);
std::unique_ptr<Command> makeDeleteTextCommand(const TextCursor& anchor, const TextCursor& active);
std::unique_ptr<Command> makeInsertTextModelCommand(const TextCursor& caret, const EquationModel::Text& model);
std::unique_ptr<Command> makeInsertEmbellishmentCommand(const TextCursor& caret, int kind);
std::unique_ptr<Command> makeClearEmbellishmentCommand(const TextCursor& caret);
std::unique_ptr<Command> makePairCommand(std::unique_ptr<Command> first, std::unique_ptr<Command> second);

}  // namespace Command

// A palette symbol at the caret; grows while further symbols follow there.
class InsertChar : public Command::Command {
public:
  InsertChar(const TextCursor& caret, std::u16string text);
  void redo() override;
  void undo() override;
  void append(const std::u16string& more);
  std::shared_ptr<Text> runText() const { return run; }
  uint32_t endPosition() const { return end; }

private:
  TextCursor cursor;
  std::u16string text;
  uint32_t start = 0;
  // One position past the inserted text; moves up by one with each append.
  uint32_t end = 0;
  // Shared ownership keeps the run alive as long as the command exists.
  std::shared_ptr<Text> run;
};

std::unique_ptr<Command::Command> makeInsertChar(const TextCursor& caret, const std::u16string& text);
