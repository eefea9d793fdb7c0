#pragma once

class QCoreApplication;

namespace platform {

// Ends the application's event loop (exit code 0) on SIGTERM, SIGINT or
// SIGHUP, as the end of a Windows session ends its message loop, so the
// normal shutdown runs and the single-instance guard is released.
void quitOnTerminationSignals(QCoreApplication *application);

} // namespace platform
