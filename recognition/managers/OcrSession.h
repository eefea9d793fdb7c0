#pragma once

#include "recognition/managers/OcrTypes.h"

#include <functional>
#include <vector>

// The engine start of a recognition manager: its state and the callers
// waiting for the outcome. Main thread only.
class OcrSession {
public:
    using Waiter = std::function<void(bool)>;

    OcrSessionState state() const { return m_state; }
    void setState(OcrSessionState state) { m_state = state; }
    void addWaiter(Waiter waiter) { m_waiters.push_back(std::move(waiter)); }

    // Asks for the outcome: Ready answers at once, a start in progress takes
    // the waiter along, otherwise the session turns Initializing and true
    // says that the caller must launch the start.
    bool request(const Waiter& waiter);

    // Ready or Failed, then every waiter in the order added. A waiter added
    // while they run waits for a later start.
    void finish(bool outcome);

private:
    OcrSessionState m_state = OcrSessionState::None;
    std::vector<Waiter> m_waiters;
};
