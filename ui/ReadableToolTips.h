#pragma once

// Tool tips of every window read dark on light. A tip takes the style
// sheets of the widget it explains, so a transparent background meant for a
// bar or an overlay would reach the tip, whose window then shows black.
// Installs once per application; later calls do nothing.

#include <QString>

void ensureReadableToolTips();
// The look every tip gets.
QString toolTipStyleSheet();
