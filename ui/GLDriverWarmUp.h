#pragma once

// Loads the system's OpenGL driver on a worker thread while the program
// starts. Mapping and relocating a driver (and the compiler it links) takes
// tens of milliseconds; done beside the application object and the first
// widgets, the first context no longer waits for it.
namespace GLDriverWarmUp {

// Starts the load when the platform plugin in use is X's (xcb). Call after
// the application object has loaded its plugins: a library load holds the
// loader's lock, which the plugins would wait for. A second call does nothing.
void start(const char *platformName);

// Waits for the load and lets the worker's own display go. Call once the
// program's first context exists (the driver then stays loaded for it); also
// runs at exit.
void finish();

} // namespace GLDriverWarmUp
