#pragma once

#include <functional>

// Preview renders on the application's thread pool, counted so that the
// process can wait for them before it exits: a render still running while
// the engine's statics are torn down would crash.
namespace PreviewRenderJobs {

// Runs the job on QThreadPool::globalInstance().
void start(std::function<void()> job);
// Blocks until every started job has returned. Also run when the
// application is about to quit.
void waitForAll();

} // namespace PreviewRenderJobs
