#pragma once

#include <optional>

// Loads the system's OpenGL driver on a worker thread while the program
// starts. Mapping and relocating a driver (and the compiler it links) takes
// tens of milliseconds; done beside the application object and the first
// widgets, the first context no longer waits for it.
namespace GLDriverWarmUp {

// Starts the load when the platform plugin in use is X's (xcb) and the
// application's Xlib display is given (it must have been made with
// XInitThreads in force and have its X errors handled, as Qt's has). The
// worker builds that display's GLX screen, which the first context would
// otherwise build on the main thread, and makes and drops a context there,
// so the main thread need not make one just to learn that it can. Call after
// the application object has loaded its plugins: a library load holds the
// loader's lock, which the plugins would wait for. A second call before
// finish() does nothing.
void start(const char *platformName, void *applicationDisplay);

// Whether a worker was started and nobody has waited for it yet: its answer
// is still to come, and asking for it now may block.
bool answerPending();

// Waits for the worker; returns whether it made a context on the
// application's display, or nothing when it tried none.
std::optional<bool> wait();

// Waits for the worker and forgets its answer. Call before the application's
// display closes; also runs at exit.
void finish();

} // namespace GLDriverWarmUp
