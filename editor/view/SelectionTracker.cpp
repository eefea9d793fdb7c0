/*
 * Brings the scene's caret and highlight in line with the cursor. A sync first moves the caret to
 * the active end's Text, then drops the old masks, then builds new ones from the ordered ends, and
 * notifies the scene last. The masks are kept between calls so that the next sync can take them
 * out of their rows.
 */
#include "editor/view/SelectionTracker.h"

#include "editor/view/Pile.h"
#include "editor/view/SceneCursor.h"
#include "editor/view/SelectionMask.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

void SelectionTracker::sync(SceneCursor& cursor) {
  auto scene = cursor.scene();
  if (lastCaretText.lock() && scene)
    scene->setCaretText(nullptr);
  auto caret = cursor.activePosition().lockText();
  if (caret) {
    caret->setCaretPosition(cursor.activePosition());
    if (scene)
      scene->setCaretText(caret);
  }
  lastCaretText = caret;
  for (auto& mask : masks)
    if (auto p = mask->parent())
      p->removeChild(mask);
  masks.clear();
  if (cursor.hasSelection()) {
    // Order 0 means the anchor comes first and 1 the active end; with another value nothing is
    // highlighted.
    int order = cursor.selectionOrder();
    if (order == 0)
      addMasks(cursor.anchorPosition(), cursor.activePosition());
    else if (order == 1)
      addMasks(cursor.activePosition(), cursor.anchorPosition());
  }
  if (scene)
    scene->cursorSelectionChanged();
}

void SelectionTracker::addMasks(const TextCursor& first, const TextCursor& last) {
  auto a = first.lockText();
  auto b = last.lockText();
  if (!a || !b)
    return;
  auto scene = a->scene();
  auto p = a->enclosingPhrase();
  auto q = b->enclosingPhrase();
  if (!p || !q)
    return;
  auto add = [&](const std::shared_ptr<SubPhrase>& phrase, Rect r) {
    if (auto mask = makeSelectionMask(scene, r, phrase->attribute)) {
      phrase->adoptAtFront(mask);
      masks.push_back(mask);
    }
  };
  double xa = a->x + first.caretX();
  double xb = b->x + last.caretX();
  if (p == q) {
    // Ends at 10 and 35 give a rectangle 25 wide over the full row height.
    add(p, Rect(xa, 0, xb - xa, p->ascent + p->descent));
    return;
  }
  auto pile = p->enclosingPile();
  // Ends in two phrases are highlighted when both are rows of one pile, the first above the last.
  if (!pile || pile != q->enclosingPile() || p->slotIndex >= q->slotIndex)
    return;
  add(p, Rect(xa, 0, p->width - xa, p->ascent + p->descent));
  // A selection that stops at the very start of the last row leaves it unmarked; a mask is 2 wider
  // than its rectangle and would show there.
  if (!(b == q->firstText() && last.atStart()))
    add(q, Rect(0, 0, xb, q->ascent + q->descent));
  // From row 2 to row 5 this covers rows 3 and 4 whole.
  for (int i = p->slotIndex + 1; i < q->slotIndex; ++i)
    if (auto row = pile->row(i))
      add(row, Rect(0, 0, row->width, row->ascent + row->descent));
}
