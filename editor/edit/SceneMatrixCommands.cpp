// The scene's matrix commands: the keyboard's Ctrl+M mode runs them on the
// matrix cell that holds the caret.
#include "editor/construct/Matrix.h"
#include "editor/edit/Cursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

// Climbs from the caret's run to the nearest enclosing matrix, so with nested matrices the
// innermost one is found. The view the climb came from is remembered, and its place among the
// matrix's slot phrases is the cell index.
std::pair<std::shared_ptr<EquationConstruct::Matrix>, int> TypesetScene::enclosingMatrix() const {
  if (!cursorObject)
    return {nullptr, -1};
  std::shared_ptr<View> from;
  std::shared_ptr<View> v = cursorObject->activePosition().lockText();
  while (v) {
    if (auto m = std::dynamic_pointer_cast<EquationConstruct::Matrix>(v)) {
      const auto cells = m->slotPhrases();
      for (size_t i = 0; i < cells.size(); ++i)
        if (from && cells[i] == from)
          return {m, static_cast<int>(i)};
      // The matrix was reached from something other than one of its cells; with index -1 the
      // commands do nothing and the queries answer false.
      return {m, -1};
    }
    from = v;
    v = v->parent();
  }
  return {nullptr, -1};
}

namespace {

// The operation gets a bare cell index, so it is called only when that index names an existing
// slot.
void runOnCell(const TypesetScene& scene, void (EquationConstruct::Matrix::*op)(int)) {
  auto [m, i] = scene.enclosingMatrix();
  if (m && i >= 0 && i < m->slotCount())
    ((*m).*op)(i);
}

}  // namespace

void TypesetScene::insertMatrixColumnLeft() { runOnCell(*this, &EquationConstruct::Matrix::insertColumnLeft); }
void TypesetScene::insertMatrixColumnRight() { runOnCell(*this, &EquationConstruct::Matrix::insertColumnRight); }
void TypesetScene::insertMatrixRowAbove() { runOnCell(*this, &EquationConstruct::Matrix::insertRowAbove); }
void TypesetScene::insertMatrixRowBelow() { runOnCell(*this, &EquationConstruct::Matrix::insertRowBelow); }
void TypesetScene::deleteMatrixColumn() { runOnCell(*this, &EquationConstruct::Matrix::deleteColumn); }
void TypesetScene::deleteMatrixRow() { runOnCell(*this, &EquationConstruct::Matrix::deleteRow); }

// False outside a matrix cell and for a matrix with a single column; with 3 columns it is true.
bool TypesetScene::canDeleteMatrixColumn() const {
  auto [m, i] = enclosingMatrix();
  return m && i >= 0 && m->columns != 1;
}

bool TypesetScene::canDeleteMatrixRow() const {
  auto [m, i] = enclosingMatrix();
  return m && i >= 0 && m->rows != 1;
}
