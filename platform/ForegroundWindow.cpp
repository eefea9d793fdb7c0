/*
 * Both functions discard their argument and return without touching any window.
 */
#include "platform/ForegroundWindow.h"

namespace platform {

void allowSetForegroundWindow(quint32 processId)
{
    Q_UNUSED(processId);
}

void setForegroundWindow(WId window)
{
    Q_UNUSED(window);
}

} // namespace platform
