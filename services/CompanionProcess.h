#pragma once
// The companion program, started once per application as a child that ends
// with it (also when the application dies without cleaning up).
#include <QString>
#include <QStringList>

namespace CompanionProcess {

// The program beside the application's executable.
QString defaultProgram();

// Starts `program` with `arguments` unless a child started here still runs.
// False when the program is missing or does not start.
bool ensureRunning(const QString &program, const QStringList &arguments);

} // namespace CompanionProcess
