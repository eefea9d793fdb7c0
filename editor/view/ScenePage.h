#pragma once
// The page a scene is shown on: the scene with a margin of the full size's
// em on every side, so that nothing it draws (glyphs that overhang their
// boxes, placeholder frames, the caret) meets the page's edge.

#include <utility>

class Graphics;
class TypesetScene;

// The margin on each side, in points.
double pageMargin(const TypesetScene& scene);
// Width and height of the page, in points; 0 by 0 without a root.
std::pair<double, double> pageSize(const TypesetScene& scene);
// Draws the scene with its origin at (margin, margin) of the page.
void drawPage(TypesetScene& scene, Graphics& graphics, bool onScreen);
