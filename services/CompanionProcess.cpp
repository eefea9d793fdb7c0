#include "services/CompanionProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace CompanionProcess {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CompanionProcess", text);
}

QPointer<QProcess> &companion()
{
    static QPointer<QProcess> process;
    return process;
}

// Set when the last start failed before the child ran.
QString &startError()
{
    static QString error;
    return error;
}

// The last line the child wrote to its error output: why it ended, mostly.
QString &lastErrorLine()
{
    static QString line;
    return line;
}

constexpr qsizetype kErrorLineLength = 300;

// Passes the child's error output on to ours, keeping its last line.
void takeErrorOutput(QProcess *process)
{
    const QByteArray text = process->readAllStandardError();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    const QByteArray last = text.trimmed().split('\n').last().trimmed();
    if (!last.isEmpty())
        lastErrorLine() = QString::fromLocal8Bit(last).left(kErrorLineLength);
}

} // namespace

QString defaultProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvequillo-wexel"));
}

bool ensureRunning(const QString &program, const QStringList &arguments)
{
    QPointer<QProcess> &child = companion();
    if (child && child->state() != QProcess::NotRunning)
        return true;
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        startError() = tr("the program %1 is missing").arg(QDir::toNativeSeparators(program));
        return false;
    }
    if (!child) {
        child = new QProcess(QCoreApplication::instance());
        child->setStandardOutputFile(QProcess::nullDevice());
        QProcess *process = child;
        QObject::connect(process, &QProcess::readyReadStandardError, process,
                         [process] { takeErrorOutput(process); });
        // Asked to end when the program ends, so that a compile under way
        // removes its folder; the process's destructor would only kill it.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process, [] { stop(); });
        child->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
    lastErrorLine().clear();
    child->start(program, arguments);
    const bool started = child->waitForStarted(5000);
    startError() = started ? QString() : child->errorString();
    return started;
}

void stop(std::chrono::milliseconds grace)
{
    childprocess::endGracefully(companion(), grace);
}

QString whyNotRunning()
{
    if (!startError().isEmpty())
        return startError();
    QProcess *process = companion();
    if (!process || process->state() != QProcess::NotRunning)
        return {};
    // What it said last may still be waiting in the pipe.
    takeErrorOutput(process);
    const QString ended = process->exitStatus() == QProcess::CrashExit
        ? tr("it stopped unexpectedly")
        : tr("it ended with exit code %1").arg(process->exitCode());
    return lastErrorLine().isEmpty() ? ended : ended + QStringLiteral(" (") + lastErrorLine() + QLatin1Char(')');
}

} // namespace CompanionProcess
