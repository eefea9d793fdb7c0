#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/edit/TokenParser.h"
#include "editor/view/Rect.h"
#include "editor/view/SceneCursor.h"
#include "editor/view/TextCursor.h"
#include "editor/view/View.h"
#include "proto/EquationModel.pb.h"

class SubPhrase;
class Text;
class TypesetScene;
struct Error;

namespace Command {
class Command;
class CommandListBuilder;
}

namespace UI {

// The visual editor's caret and selection: two text positions, the anchor
// and the active end.
class Cursor : public SceneCursor {
public:
  static std::unique_ptr<Cursor> create(const std::shared_ptr<TypesetScene>& scene, const TextCursor& position);
  Cursor(const std::shared_ptr<TypesetScene>& scene, const TextCursor& position);

  Cursor& editingCursor() override { return *this; }

  std::shared_ptr<TypesetScene> scene() const override { return sceneLink.lock(); }
  const TextCursor& activePosition() const override { return active; }
  const TextCursor& anchorPosition() const override { return anchor; }

  bool hasSelection() const override;
  int selectionOrder() const override;
  FontRef selectionFont() const override;
  bool selectionColor(TextColor& out) const override;
  bool selectionSize(SizeInfo& out) const override;
  // Formatting of the selection: inside a run, across a phrase (constructs
  // whole) or over rows; nothing without a comparable selection. No undo step.
  void setSelectionFont(FontRef font) override;
  void setSelectionColor(const TextColor& color) override;
  void setSelectionSize(const SizeInfo& size) override;
  Rect caretRect() const override;
  double caretPoint() const;
  double anchorPoint() const;

  void setPosition(const TextCursor& position) override;
  void setAnchor(const TextCursor& position) override;
  void setActive(const TextCursor& position) override;
  void placeInTextAtX(const std::shared_ptr<Text>& text, double x) override;
  // Mouse placement and dragging on views (CursorNavigation.cpp).
  void placeAtX(const std::shared_ptr<SubPhrase>& phrase, double x) override;
  void placeInView(const std::shared_ptr<View>& construct) override;
  void dragTo(const std::shared_ptr<SubPhrase>& phrase, double x) override;
  void dragToText(const std::shared_ptr<Text>& text, double x) override;
  void dragToConstruct(const std::shared_ptr<View>& construct, double x) override;

  void moveLeft() { move(false); }
  void moveRight() { move(true); }
  void extendLeft() { extend(false); }
  void extendRight() { extend(true); }
  void moveToLineStart(bool extend = false);
  void moveToLineEnd(bool extend = false);
  void moveToDocumentStart();
  void moveToDocumentEnd();
  void selectAll() override;

  // Editing through the scene's command stack.
  std::unique_ptr<Command::Command> deleteSelectionCommand();
  void deleteBackward();
  void insertString(const std::u16string& text);
  void insertSingleLine(const std::u16string& text);
  // One palette symbol; successive symbols at the same place are one undo step.
  void insertText(const std::u16string& text);
  // Lines split at line breaks; the first joins the caret's row, the rest
  // become rows below. One undo step, replacing any selection.
  void insertLines(const std::vector<std::u16string>& lines);
  void insertLineBreak();
  // Ctrl+K: removes from the start of the caret's run to the caret.
  void deleteToItemStart();
  // A mark on the character before the caret, or all its marks removed; a
  // selection is deleted first, in the same undo step (CursorMarks.cpp).
  void addEmbellishment(int code);
  void clearEmbellishments();

  // Up and Down: to the row or slot above or below at the caret's x. The
  // extend forms work only between rows of one pile.
  void moveUp(bool extend = false) { moveVertically(true, extend); }
  void moveDown(bool extend = false) { moveVertically(false, extend); }
  void extendUp() { moveVertically(true, true); }
  void extendDown() { moveVertically(false, true); }
  // Tab and Shift+Tab: the start of the next slot, the end of the previous.
  void nextSlot() { slotStep(true); }
  void previousSlot() { slotStep(false); }

  // A double click in scene coordinates: the word there.
  void selectWordAtPoint(double x, double y);

  // The selection as native data (a Text, or a LineList for rows); false
  // without a selection that can be copied.
  bool selectionToModel(EquationModel::View& out) const;
  // Whether a scene point lies inside the selection (false without one).
  bool selectionContainsPoint(std::pair<double, double> point) const;
  // Inserts native data that has passed the outside-data checks: texts,
  // phrases and line lists. False when nothing could be inserted.
  bool insertModel(const EquationModel::View& model) override;

  // The scene's clipboard (CursorClipboard.cpp). Copy writes the selection
  // as native data only; cut copies and, once that worked, deletes it.
  void copy() override;
  void cut() override;
  // Native data first; else the text through the scene's LaTeX parse hook.
  void paste() override;
  // Native data from outside: checked before anything is built; false (and
  // the document unchanged) for data that is malformed, too deep or too large.
  bool pasteNativeData(const std::string& bytes);
  // Text goes through the parse hook when there is one (as typed text
  // without); the answer arrives in pasteParsed if the scene is still alive.
  void pasteText(const std::u16string& text);
  // The parse hook's answer for the pasted text, parsed with the caret's
  // attribute of the moment of pasting: a failed answer, or one no richer
  // than the text, types the text.
  void pasteParsed(bool ok, const Error& error, const EquationModel::View& view, const std::u16string& pasted,
                   const TextAttribute& caretAttribute);

  // Quick input, run after every single-line insertion with the inserted
  // text: a typed space after a backslash word becomes its symbol, after a
  // backslash keyword with braced arguments the construct (CursorQuickInput.cpp).
  void checkQuickInput(const std::u16string& inserted);
  void quickInputConvert();
  void quickInputGroup();
  const TokenParser& tokenParser() const { return parser; }

private:
  void collapse() { anchor = active; }
  void move(bool right);
  void extend(bool right);
  std::shared_ptr<SubPhrase> caretPhrase() const;
  void moveVertically(bool up, bool extend);
  void slotStep(bool forward);
  TextCursor positionAtPoint(double x, double y) const;
  // New rows of one run each, for lines of plain text at the caret.
  std::vector<std::shared_ptr<SubPhrase>> rowsForLines(const std::vector<std::u16string>& lines) const;
  // Inserts rows at the caret (a slot becomes a pile first); false when no
  // command could be made.
  bool runInsertRows(Command::CommandListBuilder& b, std::vector<std::shared_ptr<SubPhrase>> rows,
                     std::shared_ptr<EquationModel::LineList> model = nullptr);
  void pushReplacingSelection(const std::function<bool(Command::CommandListBuilder&)>& steps);
  // The selection's native data onto the clipboard; false when nothing was written.
  bool putSelectionOnClipboard();

  std::weak_ptr<TypesetScene> sceneLink;
  TextCursor anchor;
  TextCursor active;
  TokenParser parser;
};

// Text split at "\r\n", "\n" and "\r"; a trailing break gives a last empty line.
std::vector<std::u16string> splitLines(const std::u16string& text);

}  // namespace UI
