#pragma once

#include <functional>

// The process-wide bridge in front of the typesetting engine.
// Stand-in until the engine lands: it records that initialisation was asked
// for and reports the engine as not ready.
class LatexRenderBridge
{
public:
    static LatexRenderBridge &instance();

    // Starts the engine's initialisation once; the callback (may be empty)
    // receives the result on the main thread.
    void startBackgroundInit(std::function<void(bool)> done);

    bool initStarted() const { return m_started; }

private:
    LatexRenderBridge() = default;
    bool m_started = false;
};
