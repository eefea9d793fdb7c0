/*
 * Prints start-up timings to stderr when an environment variable asks for them. Marks give the
 * time since the kernel started the process, while a StartupStep measures its own scope with a
 * steady clock and reports from its destructor. Both go through one flag that is read once, so
 * changing the variable later has no effect.
 */
#include "app/shell/StartupTrace.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The steady clock never jumps when the system time is set, so differences are valid; the value
// alone means nothing.
long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milliseconds since the kernel started this process (its start time in
// /proc/self/stat against the boot-time clock), so loading the libraries
// before main counts too.
double sinceProcessStartMs()
{
#ifdef Q_OS_LINUX
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name in parentheses may itself hold spaces or ')', so the fields are counted
    // from the last ')'.
    const auto close = text.rfind(')');
    if (close != std::string::npos) {
        // Field 22 (starttime) counts from field 3, the first after ')'.
        const char *p = text.c_str() + close + 2;
        // Each round skips one space: 19 rounds lead from field 3 to field 22.
        for (int field = 3; field < 22 && *p; ++field) {
            p = std::strchr(p, ' ');
            if (!p)
                break;
            ++p;
        }
        if (p) {
            // The start time is in clock ticks since boot. With 100 ticks a second, 5000 ticks are
            // 50 s; at 50.25 s after boot the result is 250 ms.
            const double startS = double(std::strtoull(p, nullptr, 10)) / double(::sysconf(_SC_CLK_TCK));
            timespec boot{};
            ::clock_gettime(CLOCK_BOOTTIME, &boot);
            return (double(boot.tv_sec) + double(boot.tv_nsec) / 1e9 - startS) * 1000.0;
        }
    }
#endif
    // Means unknown: another platform, or a stat file that could not be read or split.
    return -1;
}

} // namespace

bool startupTraceEnabled()
{
    static const bool enabled = [] {
        const char *value = std::getenv("TQ_STARTUP_TRACE");
        // Unset, empty and "0" mean off; any other value turns the trace on.
        return value && *value && std::string(value) != "0";
    }();
    return enabled;
}

void traceStartupStep(const char *name, double milliseconds)
{
    if (startupTraceEnabled())
        std::fprintf(stderr, "startup: %-24s %8.1f ms\n", name, milliseconds);
}

void traceStartupMark(const char *what)
{
    // The process start is looked up only when the trace is on.
    if (startupTraceEnabled())
        std::fprintf(stderr, "startup: %-24s at %5.0f ms since the process started\n", what, sinceProcessStartMs());
}

StartupStep::StartupStep(const char *name)
    : m_name(name)
{
    if (startupTraceEnabled())
        m_startNs = nowNs();
}

StartupStep::~StartupStep()
{
    if (startupTraceEnabled())
        traceStartupStep(m_name, double(nowNs() - m_startNs) / 1e6);
}
