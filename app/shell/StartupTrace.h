#pragma once

// With TQ_STARTUP_TRACE=1 in the environment, start-up prints the
// milliseconds of each of its steps to stderr, so the start-up benchmark's
// figures can be read. Otherwise every call here costs one flag test.

// True when the trace is on (read once).
bool startupTraceEnabled();

// Prints "<name> <ms> ms" for a step measured elsewhere.
void traceStartupStep(const char *name, double milliseconds);

// Prints "<what> at <ms> ms" since the process started.
void traceStartupMark(const char *what);

// Times the enclosing scope as one step.
class StartupStep
{
public:
    explicit StartupStep(const char *name);
    ~StartupStep();
    StartupStep(const StartupStep &) = delete;
    StartupStep &operator=(const StartupStep &) = delete;

private:
    const char *m_name;
    long long m_startNs = 0;
};
