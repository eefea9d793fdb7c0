/*
 * Provides one shared bridge object that notes the start request and reports failure through the
 * event loop, so the callback never runs inside the call itself.
 */
#include "workspace/LatexRenderBridge.h"

#include <QCoreApplication>
#include <QTimer>

LatexRenderBridge &LatexRenderBridge::instance()
{
    static LatexRenderBridge bridge;
    return bridge;
}

void LatexRenderBridge::startBackgroundInit(std::function<void(bool)> done)
{
    m_started = true;
    if (!done || !QCoreApplication::instance())
        return;
    // No engine yet: initialisation ends at once, unsuccessfully.
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(false); });
}
