#pragma once

#include <optional>

// Loads the system's OpenGL driver on a worker thread while the program
// starts. Mapping and relocating a driver (and the compiler it links) takes
// tens of milliseconds; done beside the application object and the first
// widgets, the first context no longer waits for it.
namespace GLDriverWarmUp {

// Starts the load when the platform plugin in use is X's (xcb). Call after
// the application object has loaded its plugins: a library load holds the
// loader's lock, which the plugins would wait for. A second call before
// finish() does nothing.
// Given the application's own Xlib display (which must have been made with
// XInitThreads in force, as Qt's is), the worker also sets up that display's
// GLX screen, which the first context would otherwise build on the main
// thread, and makes and drops a context there, so the main thread need not
// make one just to learn that it can; without it the worker opens a display
// of its own and only loads the driver.
void start(const char *platformName, void *applicationDisplay = nullptr);

// Waits for the worker; returns whether it made a context on the
// application's display, or nothing when it tried none.
std::optional<bool> wait();

// Waits for the worker and lets a display it opened go. Call once the
// program's first context exists (the driver then stays loaded for it) or is
// known not to be needed; also runs at exit.
void finish();

} // namespace GLDriverWarmUp
