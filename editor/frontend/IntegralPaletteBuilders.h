#pragma once
// The builders behind the integral palette (ids 275 to 294) and the
// limit-style stacks of the script and limit palette (ids 261 to 263).

#include "editor/frontend/PaletteActions.h"

namespace PaletteActions {

// The builder of an integral id: its sign, its limits and where they
// stand; null for any other id. Slots: integrand, lower limit, upper limit.
ConstructBuilder integralBuilderForAction(int action);

// The builder of a limit-style stack id; null for any other id. Slots: the
// base, then the slot below and/or the slot above.
ConstructBuilder limitStackBuilderForAction(int action);

} // namespace PaletteActions
