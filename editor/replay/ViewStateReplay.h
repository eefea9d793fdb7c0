#pragma once
// A scene rebuilt from a view state: the editor's own rows, piles and
// constructs made from the records' fields, Texts as fixed boxes that draw
// their recorded glyphs, and every glyph-dependent value answered from the
// records. Its layout and drawing are the editor's own.

#include <memory>
#include <string>

#include "editor/view/ViewStateReader.h"

class TypesetScene;

namespace gfx {
class Canvas;
}

// The laid-out scene, or null with a reason for a document that cannot be
// replayed (a kind without replay, numbers that are not finite, records that
// contradict each other).
std::shared_ptr<TypesetScene> replayViewState(std::shared_ptr<const ViewStateDocument> document, std::string& error);

// The box of a scene's root pile, points.
struct SceneBox {
  double width = 0, ascent = 0, descent = 0;
};
SceneBox sceneBox(const TypesetScene& scene);

// Draws the scene as pictures show it (no placeholder frames, caret or
// selection), `scale` device units to the point, its top left at the origin.
void drawScenePicture(TypesetScene& scene, gfx::Canvas& canvas, double scale);
