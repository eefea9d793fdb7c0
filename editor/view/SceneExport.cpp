// The two forms in which a scene leaves the editor: the native document and
// the view state. Both read the laid-out tree as it stands; neither lays out.
#include "editor/view/Pile.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/ViewStateWriter.h"

EquationModel::View TypesetScene::toModel() const {
  EquationModel::LineList list;
  if (rootPile)
    for (const auto& row : rootPile->slotPhrases())
      if (row)
        *list.add_line() = row->lineToModel();
  *list.mutable_globalsetting() = typography.setting();
  list.set_ispile(true);
  auto self = shared_from_this();
  *list.mutable_attribute() = TextAttribute::toModel(*self, rootPile ? rootPile->attribute : defaultAttribute());
  const int16_t nx = rootPile ? rootPile->nudgeX : 0;
  const int16_t ny = rootPile ? rootPile->nudgeY : 0;
  list.set_nudgex(nx);
  list.set_nudgey(ny);
  const int h = rootPile ? rootPile->horizontalAlignment : 2;
  list.set_horizontalalignment(
      static_cast<EquationModel::HorizontalAlignment>(h >= 1 && h <= 5 ? h : 2));
  const int v = rootPile ? rootPile->verticalAlignment : 1;
  list.set_verticalalignment(
      static_cast<EquationModel::VerticalAlignment>(v == 0 || v == 2 || v == 3 ? v : 1));
  EquationModel::View view;
  view.set_view_type(EquationModel::ViewType_LineList);
  view.mutable_content()->PackFrom(list);
  return view;
}

bool TypesetScene::exportViewState(std::vector<uint8_t>& out) const {
  ViewStateWriter writer;
  writer.writeByte(0x01);
  if (!mathFontObject || !mathFontObject->writeViewState(writer))
    return false;
  if (!typography.writeViewState(writer))
    return false;
  // Fractions follow the layout mode, which nothing else in the stream
  // carries; Inline streams leave the record out and keep their bytes.
  if (layoutMode == 1) {
    writer.writeByte('S');
    writer.writeByte(1);
  }
  if (!rootPile || !rootPile->viewState(writer)) {
    out.clear();
    return false;
  }
  out = writer.data();
  return true;
}
