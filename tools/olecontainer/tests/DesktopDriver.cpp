/*
 * Asks a window of another client to close with a WM_DELETE_WINDOW message, over an X connection
 * opened for that one call.
 */
#include "DesktopDriver.h"

#include <X11/Xlib.h>

namespace desktop {

bool requestClose(unsigned long window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    // Nonzero means the event was sent, not that the window closed.
    return sent != 0;
}

} // namespace desktop
