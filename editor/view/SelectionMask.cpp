/*
 * Makes the highlight rectangle as a view of its own, padded around the selected area and painted
 * in local coordinates. It takes part in the row's tree but carries no content, so its model is a
 * Null view.
 */
#include "editor/view/SelectionMask.h"

#include "editor/view/Graphics.h"
#include "gfx/Canvas.h"
#include "proto/EquationModel.pb.h"

SelectionMask::SelectionMask(std::shared_ptr<TypesetScene> scene, Rect r, TextAttribute attribute)
    : View(std::move(scene), std::move(attribute)), bounds(r) {
  x = r.x;
  // The whole height goes into the ascent. A rectangle at (10, 0) of 30 by 20 becomes a mask at
  // (10, -2) of 32 by 24.
  y = r.y - 2;
  width = r.width + 2;
  ascent = r.height + 4;
  descent = 0;
  hitTestable = false;
}

void SelectionMask::draw(Graphics& graphics, bool showPlaceholders) {
  auto* canvas = graphics.canvas();
  // The highlight is painted along with the placeholders, so a drawing without them shows no
  // selection.
  if (!showPlaceholders || !canvas)
    return;
  gfx::Paint paint;
  paint.setColor(0xFFB3D7FFu);
  canvas->drawRect(gfx::RectF{0, 0, static_cast<float>(width), static_cast<float>(ascent + descent)}, paint);
}

EquationModel::View& SelectionMask::toModel(EquationModel::View& out) {
  out.set_view_type(EquationModel::ViewType_Null);
  out.mutable_content()->PackFrom(EquationModel::Null());
  return out;
}

std::shared_ptr<SelectionMask> makeSelectionMask(std::shared_ptr<TypesetScene> scene, Rect r, TextAttribute attribute) {
  auto mask = std::make_shared<SelectionMask>(std::move(scene), r, std::move(attribute));
  return mask->initialize() ? mask : nullptr;
}
