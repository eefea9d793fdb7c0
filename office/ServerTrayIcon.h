#pragma once
// The notification-area icon of a background or OLE server process, and
// the exit confirmation that its menu (or, without a tray, closing the main
// window) runs.

#include <functional>

class QObject;
class QSystemTrayIcon;
class TarvequilloOleServer;

// Creates the one tray icon. An empty function means embedding mode (only
// the exit entry). False when there is no tray area, no application or
// server, or an icon exists already.
bool createServerTrayIcon(QObject *application, TarvequilloOleServer *server, std::function<void()> openMainWindow);
void removeServerTrayIcon();
QSystemTrayIcon *serverTrayIcon();

// Asks before ending the process; refuses while editors are open or
// documents hold equation objects. True when the user chose to exit (the
// server is stopped and the application told to quit).
bool confirmServerExit(TarvequilloOleServer *server);

// Whether the main window may close. With a tray icon the program keeps
// running behind it; without one closing the window is the way out, so it
// asks the exit question (and the window stays unless the user exits).
bool mainWindowMayClose(TarvequilloOleServer *server);
