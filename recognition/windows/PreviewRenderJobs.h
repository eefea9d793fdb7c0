#pragma once

#include <functional>
#include <memory>

class QString;

namespace tex {
class TeXRender;
}

// Preview renders on the application's thread pool, counted so that the
// process can wait for them before it exits: a render still running while
// the engine's statics are torn down would crash.
namespace PreviewRenderJobs {

// Runs the job on QThreadPool::globalInstance().
void start(std::function<void()> job);
// Blocks until every started job has returned. Also run when the
// application is about to quit.
void waitForAll();

// Lays the LaTeX out in black at the text size and width, once the engine
// has started; null when it does not parse or there is no engine.
std::shared_ptr<tex::TeXRender> layOut(const QString &latex, float textSize, int textWidth);

} // namespace PreviewRenderJobs
