/*
 * Moves a caret through a Text run and queries or edits the characters between it and an anchor.
 * The run is held weakly and locked on use; once it is gone, queries give empty or default results
 * and edits do nothing. Range operations go through selectionText() and edits of marks beside the
 * caret through textForCaretEdit(), where null means there is nothing to act on. Inserting or
 * removing text brings anchor and position together again.
 */
#include "editor/view/TextCursor.h"

#include <algorithm>

#include "editor/view/GraphemeString.h"
#include "editor/view/Text.h"

TextCursor::TextCursor(const std::shared_ptr<Text>& t) : text(t) {
  // A negative caretPosition counts as 0; the cast alone would make it a huge index.
  if (t)
    position = anchor = static_cast<uint32_t>(std::max(0, t->caretPosition));
}

uint32_t TextCursor::length() const {
  auto t = text.lock();
  return t ? t->textLength() : 0;
}

// A cursor without a run is neither at the start nor at the end, although its length is 0.
bool TextCursor::atStart() const { return text.lock() && position == 0; }

bool TextCursor::atEnd() const {
  auto t = text.lock();
  return t && position == t->textLength();
}

TextAttribute TextCursor::attributeAtCursor() const {
  auto t = text.lock();
  return t ? t->attributeAt(static_cast<int>(position)) : TextAttribute();
}

double TextCursor::caretX() const {
  auto t = text.lock();
  return t ? static_cast<double>(t->xAfter(0, static_cast<int>(position))) : 0.0;
}

// Null when the run is gone, the run is empty or anchor and position coincide, so callers need
// only this one check.
std::shared_ptr<Text> TextCursor::selectionText() const {
  auto t = text.lock();
  if (!t || anchor == position || t->textLength() == 0)
    return nullptr;
  return t;
}

std::u16string TextCursor::selectedText() const {
  auto t = selectionText();
  return t ? t->textOfRange(static_cast<int>(selectionStart()), static_cast<int>(selectionEnd())) : std::u16string();
}

bool TextCursor::selectionFont(FontRefType& out) const {
  auto t = selectionText();
  return t && t->uniformFont(out, static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()));
}

bool TextCursor::selectionColor(TextColor& out) const {
  auto t = selectionText();
  return t && t->uniformColor(out, static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()));
}

bool TextCursor::selectionSizeInfo(SizeInfo& out) const {
  auto t = selectionText();
  return t && t->uniformSizeInfo(out, static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()));
}

EquationModel::View TextCursor::selectionToModel() const {
  if (auto t = selectionText())
    return t->rangeToModelView(static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()));
  // With nothing selected the result is still a Text view, packed with an empty Text, so it can be
  // unpacked like any other.
  EquationModel::View view;
  view.set_view_type(EquationModel::ViewType_Text);
  view.mutable_content()->PackFrom(EquationModel::Text());
  return view;
}

EquationModel::Text TextCursor::selectionToModelText() const {
  if (auto t = selectionText())
    return t->rangeToModel(static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()));
  return EquationModel::Text();
}

void TextCursor::setPosition(uint32_t p, bool keepAnchor) {
  // Stops at the end of the run; without a run the length is 0 and so is the position.
  position = std::min(p, length());
  if (!keepAnchor)
    anchor = position;
}

void TextCursor::moveToStart(bool keepAnchor) {
  position = 0;
  if (!keepAnchor)
    anchor = position;
}

void TextCursor::moveToEnd(bool keepAnchor) {
  position = length();
  if (!keepAnchor)
    anchor = position;
}

bool TextCursor::moveLeft(bool keepAnchor, uint32_t n) {
  if (n == 0 || !text.lock())
    return false;
  uint32_t old = position;
  // Tested before subtracting because the values are unsigned: from 2, moving 5 left gives 0 and
  // does not wrap.
  position = position < n ? 0 : position - n;
  if (!keepAnchor)
    anchor = position;
  // Tells whether the caret moved, not the anchor: at 0 with the anchor at 3 the selection
  // collapses, yet the result is false.
  return position != old;
}

bool TextCursor::moveRight(bool keepAnchor, uint32_t n) {
  if (n == 0 || !text.lock())
    return false;
  uint32_t old = position;
  position = std::min(length(), position + n);
  if (!keepAnchor)
    anchor = position;
  return position != old;
}

void TextCursor::applyFont(FontRefType font) {
  if (auto t = selectionText())
    t->applyFont(static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()), font);
}

void TextCursor::applyColor(const TextColor& color) {
  if (auto t = selectionText())
    t->applyColor(static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()), color);
}

void TextCursor::applySizeInfo(const SizeInfo& size) {
  if (auto t = selectionText())
    t->applySizeInfo(static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()), size);
}

void TextCursor::markSelection(int32_t value) {
  if (auto t = selectionText())
    t->applyDecoration(static_cast<int>(selectionStart()), static_cast<int>(selectionEnd()), value);
}

void TextCursor::removeSelectedText() {
  auto t = selectionText();
  if (!t)
    return;
  // Taken before the removal, which shortens the run. The end is cut to the current length, and a
  // selection starting at or past it removes nothing.
  uint32_t lo = selectionStart(), hi = selectionEnd(), len = t->textLength();
  if (lo >= len)
    return;
  t->removeRange(static_cast<int>(lo), static_cast<int>(std::min(hi, len)));
  position = anchor = lo;
}

void TextCursor::insertText(const std::u16string& s) {
  // The selection goes first, so position is then the place to insert. This happens even when the
  // new text is empty.
  if (anchor != position)
    removeSelectedText();
  auto t = text.lock();
  if (!t || s.empty() || position > t->textLength())
    return;
  t->insertText(s, static_cast<int>(position));
  // Advances by grapheme clusters, not UTF-16 units: an e followed by a combining acute is two
  // units but one step.
  position += static_cast<uint32_t>(GraphemeString(s).count());
  anchor = position;
}

void TextCursor::insertModelText(const EquationModel::Text& m) {
  if (anchor != position)
    removeSelectedText();
  auto t = text.lock();
  if (!t)
    return;
  int n = Text::modelTextLength(m);
  if (n == 0 || position > t->textLength())
    return;
  // By what the text grew: a leading combining mark joins the character
  // before the caret rather than adding one.
  const int before = static_cast<int>(t->textLength());
  t->insertModelText(m, static_cast<int>(position));
  // With three characters before and a lone combining mark inserted at the end, the length stays
  // 3, so grown is 0 and the caret stays put. A growth outside 0 to n is not used; n is taken
  // instead.
  const int grown = static_cast<int>(t->textLength()) - before;
  // (Without a scene the length is not recounted.)
  position += static_cast<uint32_t>(t->scene() && grown >= 0 && grown <= n ? grown : n);
  anchor = position;
}

// Null while a selection exists or when no character precedes the caret, so position - 1 is a
// valid index for the callers below.
std::shared_ptr<Text> TextCursor::textForCaretEdit() const {
  auto t = text.lock();
  if (!t || anchor != position || position == 0 || position > t->textLength())
    return nullptr;
  return t;
}

void TextCursor::addEmbellishmentBefore(int code) {
  // Marks belong to the character before the caret: at position 3 the mark goes to character 2.
  if (auto t = textForCaretEdit())
    t->addEmbellishment(code, static_cast<int>(position) - 1);
}

void TextCursor::removeLastEmbellishmentBefore() {
  if (auto t = textForCaretEdit())
    t->removeLastEmbellishment(static_cast<int>(position) - 1);
}

void TextCursor::clearEmbellishmentsBefore() {
  if (auto t = textForCaretEdit())
    t->clearEmbellishments(static_cast<int>(position) - 1);
}
