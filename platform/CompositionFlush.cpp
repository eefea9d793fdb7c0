#include "platform/CompositionFlush.h"

#include <QGuiApplication>

namespace platform {

void dwmFlush()
{
    // One round trip to the X server: every unmap sent before has been done.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::sync();
}

} // namespace platform
