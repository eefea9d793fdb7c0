#pragma once

// Shared by the benchmarks that drive Qt widgets on an X server.

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qtbench {

// The value below which the fraction p of the values lie (nearest rank).
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// Runs the event loop until `done` holds (checked after every event batch).
template <typename Done>
void runUntil(Done done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(0);
    if (!done())
        loop.exec();
}

// Needs an X server with OpenGL: starts the program again under xvfb-run
// when there is no display (returns only when it cannot).
inline void reexecUnderXvfbWithoutDisplay(int argc, char **argv)
{
    if (std::getenv("DISPLAY") || std::getenv("TQ_BENCH_UNDER_XVFB"))
        return;
    ::setenv("TQ_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"),
                             const_cast<char *>("-screen 0 1920x1080x24")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp("xvfb-run", args.data());
}

// The program's settings, data, runtime folder and registry hives in
// `folder`, never in the real home.
inline void useHomeFolder(const QString &folder)
{
    ::setenv("HOME", qPrintable(folder), 1);
    ::setenv("XDG_DATA_HOME", qPrintable(folder + QStringLiteral("/data")), 1);
    ::setenv("XDG_CONFIG_HOME", qPrintable(folder + QStringLiteral("/config")), 1);
    ::setenv("XDG_RUNTIME_DIR", qPrintable(folder), 1);
    ::setenv("TARVEQUILLO_USER_HIVE", qPrintable(folder + QStringLiteral("/user.reg")), 1);
    ::setenv("TARVEQUILLO_MACHINE_HIVE", qPrintable(folder + QStringLiteral("/machine.reg")), 1);
}

} // namespace qtbench
