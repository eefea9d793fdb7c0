/*
 * Counts the preview renders handed to the global thread pool and lets a caller block until none
 * is left. start raises the count and queues the job, the pool thread lowers it once the job
 * returns, and waitForAll sleeps on the condition variable until it reaches zero. One mutex guards
 * the count and the quit hook's flag.
 */
#include "recognition/windows/PreviewRenderJobs.h"

#include "render/LatexRenderBridge.h"

#include <QCoreApplication>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

namespace {

struct Jobs {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool hooked = false;
};

Jobs &jobs()
{
    // Never destroyed: jobs may finish while statics are torn down.
    static Jobs *j = new Jobs;
    return *j;
}

} // namespace

void PreviewRenderJobs::start(std::function<void()> job)
{
    Jobs &j = jobs();
    {
        const std::lock_guard lock(j.mutex);
        // Counted before it is queued, so waitForAll also waits for a job that no pool thread has
        // picked up yet.
        ++j.running;
        // Without an application object the flag stays false, and a later start tries the hook
        // again.
        if (!j.hooked && QCoreApplication::instance()) {
            j.hooked = true;
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { waitForAll(); });
        }
    }
    QThreadPool::globalInstance()->start([job = std::move(job)] {
        job();
        Jobs &j = jobs();
        const std::lock_guard lock(j.mutex);
        if (--j.running == 0)
            j.idle.notify_all();
    });
}

void PreviewRenderJobs::waitForAll()
{
    Jobs &j = jobs();
    std::unique_lock lock(j.mutex);
    j.idle.wait(lock, [&] { return j.running == 0; });
}

std::shared_ptr<tex::TeXRender> PreviewRenderJobs::layOut(const QString &latex, float textSize, int textWidth)
{
    LatexRenderBridge &bridge = LatexRenderBridge::instance();
    bridge.waitUntilReady();
    LatexRenderStyle style;
    style.fontSize = textSize;
    style.textWidth = textWidth;
    style.foreground = 0xFF000000u;
    std::string error; // a preview that fails stays empty; the reason is not shown
    return bridge.renderInkFitted(latex.toStdString(), style, error);
}
