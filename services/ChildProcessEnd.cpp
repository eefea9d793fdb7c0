#include "services/ChildProcessEnd.h"

namespace childprocess {

void endGracefully(QProcess *process, std::chrono::milliseconds grace)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (process->waitForFinished(int(grace.count())))
        return;
    process->kill();
    // Bounded all the same: a child stuck in the kernel must not hang the exit.
    process->waitForFinished(5000);
}

} // namespace childprocess
