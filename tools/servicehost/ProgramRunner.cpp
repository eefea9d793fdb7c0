/*
 * Starts a program as a child process and reports its end through a callback, on time-out, on exit
 * or on a failed start. These three handlers share one flag, and the first to run sets it, so the
 * callback is not called twice. They depend on the event loop of the calling thread. A program
 * that is not found is reported before runProgram returns.
 */
#include "tools/servicehost/ProgramRunner.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#include <signal.h>
#include <unistd.h>

QString findProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

void runProgram(QObject *context, const QString &program, const QStringList &arguments, const QString &folder,
                int timeLimitMs, std::function<void(int, const QString &)> done)
{
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        done(-1, QStringLiteral("%1 is not installed").arg(program));
        return;
    }
    // The process belongs to the context and the timer to the process, so deleting the context
    // removes both.
    auto *process = new QProcess(context);
    process->setProgram(path);
    process->setArguments(arguments);
    process->setWorkingDirectory(folder);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // A program that reads its input sees the end at once instead of waiting until the time limit.
    process->setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so a time-out ends the helpers it started as well.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });

    auto finished = std::make_shared<bool>(false);
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, process, [process, finished, done, program] {
        if (*finished)
            return;
        *finished = true;
        // The group's number is the child's process id. The test matters, because kill with 0
        // would signal this program's own group.
        if (process->processId() > 0)
            ::kill(-pid_t(process->processId()), SIGKILL);
        // The killed process will finish too, so its handlers are cut off before that.
        process->disconnect();
        process->deleteLater();
        done(-1, QStringLiteral("%1 took too long").arg(program));
    });
    QObject::connect(process, &QProcess::finished, process, [process, finished, done, program](int code, QProcess::ExitStatus status) {
        if (*finished)
            return;
        *finished = true;
        process->deleteLater();
        // The text is the tail of output and errors merged, and it is handed over with exit code 0
        // as well.
        if (status != QProcess::NormalExit)
            done(-1, QStringLiteral("%1 stopped abnormally").arg(program));
        else
            done(code, QString::fromLocal8Bit(process->readAll()).right(4000));
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finished, done, program](QProcess::ProcessError error) {
        // A crash also arrives through finished, so only a failed start is reported here.
        if (error != QProcess::FailedToStart || *finished)
            return;
        *finished = true;
        process->deleteLater();
        done(-1, QStringLiteral("%1 could not be started").arg(program));
    });
    timer->start(timeLimitMs);
    process->start();
}
