#pragma once

#include <QtGlobal>
#include <qwindowdefs.h>

// Foreground hand-over between instances. X11 and Wayland give a window the
// focus through the window manager (QWidget::activateWindow is enough), so
// both calls keep the shape of their Windows counterparts and do nothing.
namespace platform {

// Lets the process with the given id bring its window to the front.
void allowSetForegroundWindow(quint32 processId);

// Asks the system to put the given native window in front of the user.
void setForegroundWindow(WId window);

} // namespace platform
