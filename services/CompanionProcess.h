#pragma once
// The companion program, started once per application as a child that ends
// with it: asked to end when the application's event loop ends, and sent
// SIGTERM by the kernel when the application dies without cleaning up.
#include "services/ChildProcessEnd.h"

#include <QString>
#include <QStringList>

namespace CompanionProcess {

// The program beside the application's executable.
QString defaultProgram();

// Starts `program` with `arguments` unless a child started here still runs.
// False when the program is missing or does not start.
bool ensureRunning(const QString &program, const QStringList &arguments);

// Asks a running child to end, waits up to `grace` for it, then kills it.
// Runs by itself when the application's event loop ends.
void stop(std::chrono::milliseconds grace = childprocess::kEndGrace);

// Why the child is not running, for the user: the program missing, the
// error of its start, or how it ended. Empty while it runs or before any
// start was tried.
QString whyNotRunning();

} // namespace CompanionProcess
