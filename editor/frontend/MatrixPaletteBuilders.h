#pragma once
// The insert palette's matrices (group19): builders of a fixed shape, some
// with ellipses in their middle cells.

#include "editor/frontend/PaletteActions.h"

namespace PaletteActions {

// The action of a matrix id (362 to 373), for the construct table; no
// builder for any other id.
ConstructAction matrixPaletteAction(int id);

} // namespace PaletteActions
