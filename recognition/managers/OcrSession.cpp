#include "recognition/managers/OcrSession.h"

void OcrSession::finish(bool outcome) {
    m_state = outcome ? OcrSessionState::Ready : OcrSessionState::Failed;
    const std::vector<Waiter> waiters = std::move(m_waiters);
    m_waiters.clear();
    for (const Waiter& waiter : waiters)
        waiter(outcome);
}
