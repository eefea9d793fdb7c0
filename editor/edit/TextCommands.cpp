/*
 * Carries out undoable edits inside one run of text: strings or models put in and taken out, marks
 * set or cleared on the character before a caret, and single characters inserted or backspaced. A
 * command stores its place as numbers, edits through a cursor of its own and then copies that
 * cursor to the scene's caret. Because the stored places are reused as they are, redo and undo
 * have to alternate, starting with redo, and the run has to be as the last call left it.
 */
#include "editor/edit/TextCommands.h"

#include "editor/edit/Cursor.h"
#include "editor/view/Fragment.h"
#include "editor/view/GraphemeString.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

namespace {

// Puts the scene's caret at the working cursor, without a selection.
void placeCaret(const std::shared_ptr<Text>& run, const TextCursor& at) {
  if (!run)
    return;
  auto scene = run->scene();
  if (scene && scene->cursor())
    scene->cursor()->setPosition(at);
}

// Cursor positions count grapheme clusters, not UTF-16 units: an e followed by a combining accent
// is two units but one position, so the string's size would select too far.
uint32_t clusterCount(const std::u16string& s) { return static_cast<uint32_t>(GraphemeString(s).count()); }

}  // namespace

namespace Command {

// Works out the span on its own copy of the caret by selecting one step to the left. A caret at 5
// gives end 5 and start 4, and the text between them is kept for undo.
DeleteChar::DeleteChar(const TextCursor& caret) : cursor(caret) {
  end = cursor.position;
  cursor.anchor = cursor.position;
  cursor.moveLeft(true, 1);
  start = cursor.position;
  deleted = cursor.selectedText();
}

void DeleteChar::redo() {
  auto run = cursor.lockText();
  if (!run || !run->scene())
    return;
  cursor.setPosition(start, false);
  cursor.setPosition(end, true);
  // A single character that carries marks loses its last mark and stays in place; without marks it
  // goes itself. A longer span, grown by extend, is removed as text without asking for marks.
  if (end - start <= 1) {
    auto marks = run->embellishmentsAt(static_cast<int>(end));
    if (!marks.empty()) {
      // Copied before the removal takes the mark out of the run; undo also tells by this pointer
      // which case happened.
      removedEmbellishment = std::make_shared<Embellishment>(marks.back());
      cursor.removeSelectedText();
      cursor.setPosition(end, false);
    } else {
      cursor.removeSelectedText();
    }
  } else {
    cursor.removeSelectedText();
  }
  placeCaret(run, cursor);
}

void DeleteChar::undo() {
  auto run = cursor.lockText();
  if (!run || !run->scene())
    return;
  if (removedEmbellishment) {
    cursor.setPosition(end, false);
    cursor.addEmbellishmentBefore(removedEmbellishment->code);
  } else {
    cursor.setPosition(start, false);
    cursor.insertText(deleted);
  }
  placeCaret(run, cursor);
}

// Takes one more character to the left at once, after a redo, so that one undo brings back the
// whole stretch. With c deleted from abc, start is 2 and end 3; extending makes start 1 and
// deleted bc, while end stays 3 for the next redo. Does nothing after a mark was removed, since
// the character is still in the run.
void DeleteChar::extend() {
  auto run = cursor.lockText();
  if (!run || !run->scene() || removedEmbellishment)
    return;
  cursor.setPosition(start, false);
  cursor.moveLeft(true, 1);
  start = cursor.position;
  deleted = cursor.selectedText() + deleted;
  cursor.removeSelectedText();
  placeCaret(run, cursor);
}

PairCommand::PairCommand(std::unique_ptr<Command> first_, std::unique_ptr<Command> second_)
    : first(std::move(first_)), second(std::move(second_)) {}

PairCommand::~PairCommand() {
  second.reset();
  first.reset();
}

void PairCommand::redo() {
  if (first)
    first->redo();
  if (second)
    second->redo();
}

// Reverse order, because the second command was applied to what the first had left. Either one may
// be null and is then skipped.
void PairCommand::undo() {
  if (second)
    second->undo();
  if (first)
    first->undo();
}

namespace {

// Insertion and removal of a plain string at a fixed place of a run; the
// insert and delete commands are the same two steps swapped.
struct TextSpanEdit {
  std::shared_ptr<Text> run;
  std::u16string text;
  uint32_t start = 0;

  void insert() {
    if (!run)
      return;
    TextCursor c = makeTextCursor(run);
    c.setPosition(start, false);
    c.insertText(text);
    if (run->scene())
      placeCaret(run, c);
  }
  void remove() {
    if (!run)
      return;
    TextCursor c = makeTextCursor(run);
    c.setPosition(start, false);
    // The end comes from the cluster count: start 3 and a text of two clusters select 3 to 5.
    c.setPosition(start + clusterCount(text), true);
    c.removeSelectedText();
    if (run->scene())
      placeCaret(run, c);
  }
};

class InsertTextCommand : public Command {
public:
  explicit InsertTextCommand(TextSpanEdit e) : edit(std::move(e)) {}
  void redo() override { edit.insert(); }
  void undo() override { edit.remove(); }

private:
  TextSpanEdit edit;
};

class DeleteTextCommand : public Command {
public:
  explicit DeleteTextCommand(TextSpanEdit e) : edit(std::move(e)) {}
  void redo() override { edit.remove(); }
  void undo() override { edit.insert(); }

private:
  TextSpanEdit edit;
};

class InsertTextModelCommand : public Command {
public:
  InsertTextModelCommand(std::shared_ptr<Text> run_, EquationModel::Text model_, uint32_t start_)
      : run(std::move(run_)), model(std::move(model_)), start(start_),
        end(start_ + static_cast<uint32_t>(Text::modelTextLength(model))) {}
  void redo() override {
    if (!run)
      return;
    TextCursor c = makeTextCursor(run);
    c.setPosition(start, false);
    c.insertModelText(model);
    // The copy names the fonts of the time it was made: characters that
    // were in the editor's own fonts when undone take the ones it gives
    // them now, as the scene's runs do when its fonts change.
    if (run->followOwnFonts(static_cast<int>(start), ownFonts))
      run->contentChanged();
    placeCaret(run, c);
  }
  void undo() override {
    if (!run)
      return;
    // Has to come before the removal, while the characters can still be asked; the next redo hands
    // the answer to the run.
    ownFonts = run->charactersInOwnFonts(static_cast<int>(start), static_cast<int>(end));
    TextCursor c = makeTextCursor(run);
    c.setPosition(start, false);
    c.setPosition(end, true);
    c.removeSelectedText();
    placeCaret(run, c);
  }

private:
  std::shared_ptr<Text> run;
  EquationModel::Text model;
  uint32_t start;
  uint32_t end;
  // Per inserted character, whether it was in the editor's own font when
  // last undone.
  std::vector<bool> ownFonts;
};

// The embellishment commands act on the character before a fixed caret
// position of a run.
class EmbellishmentEdit : public Command {
protected:
  EmbellishmentEdit(std::shared_ptr<Text> run_, uint32_t position_) : run(std::move(run_)), position(position_) {}
  // Runs one step on a fresh cursor at the fixed position. Marks sit on a character and shift no
  // positions, so the same number serves redo and undo.
  template <class Step>
  void at(Step step) {
    if (!run)
      return;
    TextCursor c = makeTextCursor(run);
    c.setPosition(position, false);
    step(c);
    placeCaret(run, c);
  }
  std::shared_ptr<Text> run;
  uint32_t position;
};

class InsertEmbellishmentCommand : public EmbellishmentEdit {
public:
  InsertEmbellishmentCommand(std::shared_ptr<Text> run_, int kind_, uint32_t position_)
      : EmbellishmentEdit(std::move(run_), position_), kind(kind_) {}
  void redo() override { at([&](TextCursor& c) { c.addEmbellishmentBefore(kind); }); }
  void undo() override { at([](TextCursor& c) { c.removeLastEmbellishmentBefore(); }); }

private:
  int kind;
};

class ClearEmbellishmentCommand : public EmbellishmentEdit {
public:
  // Reads the base's run, which is already set, because the parameter has been moved from. The
  // marks are saved here since redo wipes them.
  ClearEmbellishmentCommand(std::shared_ptr<Text> run_, uint32_t position_)
      : EmbellishmentEdit(std::move(run_), position_),
        saved(run ? run->embellishmentsAt(static_cast<int>(position_)) : std::vector<Embellishment>{}) {}
  void redo() override { at([](TextCursor& c) { c.clearEmbellishmentsBefore(); }); }
  void undo() override {
    at([&](TextCursor& c) {
      for (auto& e : saved)
        c.addEmbellishmentBefore(e.code);
    });
  }

private:
  std::vector<Embellishment> saved;
};

}  // namespace

std::unique_ptr<Command> makeDeleteChar(const TextCursor& caret) { return std::make_unique<DeleteChar>(caret); }

std::unique_ptr<Command> makeInsertTextCommand(const TextCursor& caret, const std::u16string& text) {
  return std::make_unique<InsertTextCommand>(TextSpanEdit{caret.lockText(), text, caret.position});
}

std::unique_ptr<Command> makeDeleteTextCommand(const TextCursor& anchor, const TextCursor& active) {
  TextCursor both = active;
  // Selects from one caret to the other in the active caret's run, so both have to be in that run.
  // Anchor 7 and active 3 give start 3.
  both.anchor = anchor.position;
  return std::make_unique<DeleteTextCommand>(
      TextSpanEdit{active.lockText(), both.selectedText(), std::min(anchor.position, active.position)});
}

std::unique_ptr<Command> makeInsertTextModelCommand(const TextCursor& caret, const EquationModel::Text& model) {
  return std::make_unique<InsertTextModelCommand>(caret.lockText(), model, caret.position);
}

std::unique_ptr<Command> makeInsertEmbellishmentCommand(const TextCursor& caret, int kind) {
  return std::make_unique<InsertEmbellishmentCommand>(caret.lockText(), kind, caret.position);
}

std::unique_ptr<Command> makeClearEmbellishmentCommand(const TextCursor& caret) {
  return std::make_unique<ClearEmbellishmentCommand>(caret.lockText(), caret.position);
}

std::unique_ptr<Command> makePairCommand(std::unique_ptr<Command> first, std::unique_ptr<Command> second) {
  return std::make_unique<PairCommand>(std::move(first), std::move(second));
}

}  // namespace Command

InsertChar::InsertChar(const TextCursor& caret, std::u16string text_)
    : cursor(caret), text(std::move(text_)), start(caret.position), end(caret.position + 1), run(caret.lockText()) {}

void InsertChar::redo() {
  auto r = cursor.lockText();
  if (!r || !r->scene())
    return;
  cursor.setPosition(start, false);
  cursor.insertText(text);
  placeCaret(r, cursor);
}

void InsertChar::undo() {
  auto r = cursor.lockText();
  if (!r || !r->scene())
    return;
  cursor.setPosition(start, false);
  cursor.setPosition(end, true);
  cursor.removeSelectedText();
  placeCaret(r, cursor);
}

// Inserts behind what is already there and lengthens the span by one position, so each text passed
// in has to fill exactly one. A caret at 4 gives start 4 and end 5; one append makes end 6, and
// undo then takes out 4 to 6.
void InsertChar::append(const std::u16string& more) {
  auto r = cursor.lockText();
  if (!r || !r->scene())
    return;
  cursor.setPosition(end, false);
  cursor.insertText(more);
  end += 1;
  text += more;
  placeCaret(r, cursor);
}

std::unique_ptr<Command::Command> makeInsertChar(const TextCursor& caret, const std::u16string& text) {
  return std::make_unique<InsertChar>(caret, text);
}
