#pragma once

// Loads the system's OpenGL driver on a worker thread while the program
// starts. Mapping and relocating a driver (and the compiler it links) takes
// tens of milliseconds; done beside the application object and the first
// widgets, the first context no longer waits for it.
namespace GLDriverWarmUp {

// Starts the load when the program will show on an X server. Call before the
// application object; a second call does nothing.
void start();

// Waits for the load and lets the worker's own display go. Call once the
// program's first context exists (the driver then stays loaded for it); also
// runs at exit.
void finish();

} // namespace GLDriverWarmUp
