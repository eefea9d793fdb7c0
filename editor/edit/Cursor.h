#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/view/Rect.h"
#include "editor/view/TextCursor.h"
#include "editor/view/View.h"

class SubPhrase;
class Text;
class TypesetScene;

namespace Command {
class Command;
}

namespace UI {

// The visual editor's caret and selection: two text positions, the anchor
// and the active end.
class Cursor {
public:
  static std::unique_ptr<Cursor> create(const std::shared_ptr<TypesetScene>& scene, const TextCursor& position);
  Cursor(const std::shared_ptr<TypesetScene>& scene, const TextCursor& position);

  std::shared_ptr<TypesetScene> scene() const { return sceneLink.lock(); }
  const TextCursor& activePosition() const { return active; }
  const TextCursor& anchorPosition() const { return anchor; }

  bool hasSelection() const;
  int selectionOrder() const;
  FontRef selectionFont() const;
  bool selectionColor(TextColor& out) const;
  bool selectionSize(SizeInfo& out) const;
  // Formatting of a selection inside one run (selections over constructs
  // and lines come with the range operations); no undo command.
  void setSelectionFont(FontRef font);
  void setSelectionColor(const TextColor& color);
  void setSelectionSize(const SizeInfo& size);
  Rect caretRect() const;
  double caretPoint() const;
  double anchorPoint() const;

  void setPosition(const TextCursor& position);
  void setAnchor(const TextCursor& position);
  void setActive(const TextCursor& position);
  void placeInTextAtX(const std::shared_ptr<Text>& text, double x);

  void moveLeft() { move(false); }
  void moveRight() { move(true); }
  void extendLeft() { extend(false); }
  void extendRight() { extend(true); }
  void moveToLineStart(bool extend = false);
  void moveToLineEnd(bool extend = false);
  void moveToDocumentStart();
  void moveToDocumentEnd();
  void selectAll();

  // Editing through the scene's command stack.
  std::unique_ptr<Command::Command> deleteSelectionCommand();
  void deleteBackward();
  void insertString(const std::u16string& text);
  void insertSingleLine(const std::u16string& text);

private:
  void collapse() { anchor = active; }
  void move(bool right);
  void extend(bool right);
  std::shared_ptr<SubPhrase> caretPhrase() const;

  std::weak_ptr<TypesetScene> sceneLink;
  TextCursor anchor;
  TextCursor active;
};

}  // namespace UI
