#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Runs one program without a shell, in a folder, with a time limit that ends
// its whole process group. `done` gets the exit code (-1 for a crash, a time
// out or a program that would not start) and a line for the log.
void runProgram(QObject *context, const QString &program, const QStringList &arguments, const QString &folder,
                int timeLimitMs, std::function<void(int exitCode, const QString &problem)> done);

// The program's full path, or empty when it is not installed.
QString findProgram(const QString &name);
