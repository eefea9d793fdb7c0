#pragma once
// How the program's helper children end: asked first, so that they can tidy
// up (a compile's job folder), and killed only when they do not go.
#include <QProcess>

#include <chrono>

namespace childprocess {

// How long a child may take to end after being asked.
inline constexpr std::chrono::milliseconds kEndGrace{3000};

// Asks a running `process` to end (SIGTERM), waits up to `grace`, then kills
// it. Nothing happens to a child that is not running.
void endGracefully(QProcess *process, std::chrono::milliseconds grace = kEndGrace);

} // namespace childprocess
