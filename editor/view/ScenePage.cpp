/*
 * Frames a scene with one margin, used for both the page size and the drawing offset, so the two
 * stay in step.
 */
#include "editor/view/ScenePage.h"

#include "editor/view/Graphics.h"
#include "editor/view/Pile.h"
#include "editor/view/TypesetScene.h"
#include "gfx/Canvas.h"

#include <algorithm>

double pageMargin(const TypesetScene& scene) {
  // A negative type size gives no margin.
  return std::max(0.0, scene.typographySettings().typeSizePoints(0));
}

std::pair<double, double> pageSize(const TypesetScene& scene) {
  if (!scene.rootPile)
    return {0.0, 0.0};
  const View& root = *scene.rootPile;
  const double m = 2 * pageMargin(scene);
  // A root 100 wide, 20 up and 10 down with margin 12 makes a page of 124 by 54.
  return {root.width + m, root.ascent + root.descent + m};
}

void drawPage(TypesetScene& scene, Graphics& graphics, bool onScreen) {
  gfx::Canvas* canvas = graphics.canvas();
  if (!canvas)
    return;
  const float m = float(pageMargin(scene));
  canvas->save();
  canvas->translate(m, m);
  scene.draw(graphics, onScreen);
  canvas->restore();
}
