#pragma once

// Waits until the display server has handled everything sent so far, so that
// windows just hidden are gone from the screen before it is grabbed. Stands in
// for the compositor flush of the Windows desktop window manager.
namespace platform {

void dwmFlush();

} // namespace platform
