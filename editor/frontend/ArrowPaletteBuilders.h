#pragma once
// The insert palette's arrows with slots (group17, ids 315 to 341): nine
// runs of three, each run one arrow with a slot above it, below it, then
// both.

#include "editor/frontend/PaletteActions.h"

namespace PaletteActions {

// The action of an arrow id, for the construct table; no builder for any
// other id.
ConstructAction arrowPaletteAction(int id);

} // namespace PaletteActions
