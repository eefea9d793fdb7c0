/*
 * Lets several callers share one engine start: request() collects them and finish() answers them
 * all.
 */
#include "recognition/managers/OcrSession.h"

void OcrSession::finish(bool outcome) {
    m_state = outcome ? OcrSessionState::Ready : OcrSessionState::Failed;
    // Moved out first, because a waiter may call request() again and grow m_waiters, which would
    // invalidate a loop over it.
    const std::vector<Waiter> waiters = std::move(m_waiters);
    m_waiters.clear();
    for (const Waiter& waiter : waiters)
        waiter(outcome);
}

bool OcrSession::request(const Waiter& waiter) {
    switch (m_state) {
    case OcrSessionState::Ready:
        waiter(true);
        return false;
    case OcrSessionState::Initializing:
        addWaiter(waiter);
        return false;
    case OcrSessionState::None:
    case OcrSessionState::Failed:
        break;
    }
    m_state = OcrSessionState::Initializing;
    addWaiter(waiter);
    return true;
}
