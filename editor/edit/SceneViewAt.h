#pragma once
// Which view a pointer at a scene point targets.

#include <memory>

class TypesetScene;
class View;

namespace UI {

// The deepest view under the point; outside the document's box the first
// line (above), the last (below) or the line at that height; in the gap
// between lines the root itself. Null without a scene or lines.
std::shared_ptr<View> sceneViewAt(const std::shared_ptr<TypesetScene>& scene, double x, double y);

}  // namespace UI
