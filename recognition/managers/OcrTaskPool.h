#pragma once

class QThreadPool;

// The one thread that runs every recognition engine call (engine starts and
// recognitions of all three managers). The engines take one process-wide lock
// anyway; a private thread keeps a task that waits for that lock from holding
// a thread of the global pool, which the LaTeX previews need.
QThreadPool& ocrTaskPool();
