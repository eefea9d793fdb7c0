// The scene's input: pointer presses and drags, the clipboard commands,
// select-all and the caret's box, each passed on to the cursor.
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

// Falls back step by step: the tree's own hit test, then the last or first row for points below or
// above the pile, then the row whose vertical band holds the point, then the root.
std::shared_ptr<View> TypesetScene::viewAt(Point p) const {
  if (!rootPile)
    return nullptr;
  auto root = rootPile;
  const auto [x, y] = p;
  if (auto v = root->hitTest(x, y))
    return v;
  if (root->rowCount <= 0 || !root->row(0))
    return nullptr;
  const double top = root->origin().second;
  const double bottom = top + root->ascent + root->descent;
  // With top 0 and bottom 40, y = 40 gives the last row and y = 0 the first. In a pile without
  // height the last row wins, being tested first.
  if (y >= bottom)
    return root->row(root->rowCount - 1);
  if (y <= top)
    return root->row(0);
  for (int i = 0; i < root->rowCount; ++i) {
    auto line = root->row(i);
    if (!line)
      continue;
    const double lineTop = line->origin().second;
    // Both edges count as inside, so a point on the border of two touching rows goes to the one
    // with the lower index.
    if (lineTop <= y && y <= lineTop + line->ascent + line->descent)
      return line;
  }
  // A point in the gap between two rows ends here.
  return root;
}

void TypesetScene::placeCursorAt(Point p, const std::shared_ptr<View>& v) {
  SceneCursor* c = cursorObject.get();
  if (!c)
    return;
  if (auto t = std::dynamic_pointer_cast<Text>(v)) {
    c->placeInTextAtX(t, p.first);
  } else if (std::dynamic_pointer_cast<EquationConstruct::Construct>(v)) {
    c->placeInView(v);  // a Pile, the root included, changes nothing
  } else if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(v)) {
    if (phrase->isEmpty())
      c->placeInTextAtX(phrase->firstText(), p.first);
    else
      c->placeAtX(phrase, p.first);
  }
}

void TypesetScene::mousePress(Point p, Point global, int kind, int) {
  // Kind 0 places the caret and kind 1 opens the context menu; other kinds just sync.
  if (kind == 0)
    placeCursorAt(p, viewAt(p));
  else if (kind == 1)
    showContextMenu(p, global);
  syncSelection();
}

void TypesetScene::mouseMove(Point p, Point, int kind, int) {
  SceneCursor* c = cursorObject.get();
  if (kind != 0 || !c)
    return;
  const double x = p.first;
  auto v = viewAt(p);
  if (auto t = std::dynamic_pointer_cast<Text>(v)) {
    c->dragToText(t, x);
  } else if (std::dynamic_pointer_cast<EquationConstruct::Construct>(v)) {
    c->dragToConstruct(v, x);
  } else if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(v)) {
    // An empty slot inside a construct stands for the whole construct while dragging, whereas an
    // empty document line is reached through its own Text.
    if (!phrase->isEmpty())
      c->dragTo(phrase, x);
    else if (auto construct = phrase->enclosingConstruct(); construct && !phrase->isLine())
      c->dragToConstruct(construct, x);
    else
      c->dragToText(phrase->firstText(), x);
  }
  // The sync follows the cursor call so that it sees the moved selection.
  syncSelection();
}

void TypesetScene::copy() {
  // Copying moves neither caret nor selection, so no sync follows, unlike cut and paste.
  if (SceneCursor* c = cursorObject.get())
    c->copy();
}

void TypesetScene::cut() {
  if (SceneCursor* c = cursorObject.get())
    c->cut();
  syncSelection();
}

void TypesetScene::paste() {
  if (SceneCursor* c = cursorObject.get())
    c->paste();
  syncSelection();
}

void TypesetScene::selectAll() {
  if (SceneCursor* c = cursorObject.get())
    c->selectAll();
  syncSelection();
}

Rect TypesetScene::caretExtent() const {
  const SceneCursor* c = cursorObject.get();
  // Without a cursor the box is a zero rectangle at the origin.
  return c ? c->caretRect() : Rect{};
}
