#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// One primary instance per user session. The primary holds a lock file,
// publishes its process id in a small pid file and listens on a local socket;
// a later start finds the lock taken, connects and sends "open".
//
// Everything lives in the user's runtime folder (XDG_RUNTIME_DIR), so each
// user session has its own primary. All functions run on the main thread.
namespace PrimaryInstanceGuard {

// True when this process holds the guard (taking it on the first call).
// A lock left behind by a crashed instance does not count as taken.
bool tryBecomePrimary();

// The secondary's hand-over: connects to the primary and sends "open".
// Needs a QCoreApplication. False when nothing was delivered within 3 s.
bool notifyPrimary();

// Stores the activation function (called for every incoming connection),
// publishes the process id and starts the listener once.
void listen(std::function<void()> activation);

// Gives up everything the primary holds, so a new start can become primary.
void release();

// Publishes the current process id in the pid file.
void writePidMapping();

// Where the guard's objects live: the session's runtime folder, else a
// private folder of this user's in the temporary folder. Empty (and every
// path below empty too) when neither can be used safely.
QString runtimeFolder();
// Why runtimeFolder() is empty; empty when it is not.
QString runtimeFolderProblem();
QString lockFilePath();
QString pidFilePath();
QString serverName();

// The process id the pid file holds; 0 when absent, released or unreadable.
quint32 readPublishedPid();

} // namespace PrimaryInstanceGuard
