/*
 * Tracks a caret and its selection as two cluster offsets into a Text that it refers to only
 * weakly. The stretch between position and anchor is the selection, and equal values mean there is
 * none. The inline accessors work everything out from those two numbers, so no separate selection
 * state has to be kept in step when either one changes.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/view/TextAttribute.h"

namespace EquationModel {
class Text;
class View;
}  // namespace EquationModel

class Text;

// A position inside one Text, with an optional selection inside it.
// Positions count grapheme clusters.
class TextCursor {
public:
  using FontRefType = decltype(TextAttribute{}.font);

  TextCursor() = default;
  explicit TextCursor(const std::shared_ptr<Text>& text);

  // Gives null once the Text is gone, because the cursor does not keep it alive.
  std::shared_ptr<Text> lockText() const { return text.lock(); }

  bool atStart() const;
  bool atEnd() const;
  TextAttribute attributeAtCursor() const;
  double caretX() const;
  std::u16string selectedText() const;
  bool selectionFont(FontRefType& out) const;
  bool selectionColor(TextColor& out) const;
  bool selectionSizeInfo(SizeInfo& out) const;
  EquationModel::View selectionToModel() const;
  EquationModel::Text selectionToModelText() const;

  void setPosition(uint32_t p, bool keepAnchor = false);
  void moveToStart(bool keepAnchor = false);
  void moveToEnd(bool keepAnchor = false);
  bool moveLeft(bool keepAnchor, uint32_t n = 1);
  bool moveRight(bool keepAnchor, uint32_t n = 1);
  // Collapses onto position, not onto the lower end: anchor 2 and position 5 leave both at 5.
  void clearSelection() { anchor = position; }

  void applyFont(FontRefType font);
  void applyColor(const TextColor& color);
  void applySizeInfo(const SizeInfo& size);
  void markSelection(int32_t value);

  void removeSelectedText();
  void insertText(const std::u16string& s);
  void insertModelText(const EquationModel::Text& m);

  void addEmbellishmentBefore(int code);
  void removeLastEmbellishmentBefore();
  void clearEmbellishmentsBefore();

  bool hasSelection() const { return anchor != position; }
  // The anchor may lie on either side of position: anchor 7 and position 3 give start 3 and end 7.
  uint32_t selectionStart() const { return anchor < position ? anchor : position; }
  uint32_t selectionEnd() const { return anchor < position ? position : anchor; }

  std::weak_ptr<Text> text;
  uint32_t position = 0;
  uint32_t anchor = 0;

private:
  // The live Text when the selection is usable for editing.
  std::shared_ptr<Text> selectionText() const;
  std::shared_ptr<Text> textForCaretEdit() const;
  uint32_t length() const;
};
