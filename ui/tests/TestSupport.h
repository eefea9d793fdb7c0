#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Runs the event loop until the condition holds or the time runs out.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside an event loop deferred deletions only run when asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Collects Qt warnings while alive (style-sheet parse errors among them).
class WarningCollector
{
public:
    WarningCollector() { previous = qInstallMessageHandler(&WarningCollector::handler); active() = this; }
    ~WarningCollector()
    {
        qInstallMessageHandler(previous);
        active() = nullptr;
    }
    QStringList messages;

private:
    static WarningCollector *&active()
    {
        static WarningCollector *current = nullptr;
        return current;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && active())
            active()->messages << message;
    }
    QtMessageHandler previous = nullptr;
};
