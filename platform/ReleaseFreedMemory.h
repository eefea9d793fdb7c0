#pragma once

namespace platform {

// Hands the heap's free pages back to the system. The C library keeps what
// a burst of allocation freed (a model's parsed file, the engine's start-up
// buffers) mapped for reuse, so a program at rest would go on holding it.
// Safe from any thread; it takes a few milliseconds, so not for the main
// thread's busy paths.
void releaseFreedMemory();

} // namespace platform
