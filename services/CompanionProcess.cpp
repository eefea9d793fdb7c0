#include "services/CompanionProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace CompanionProcess {

QString defaultProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarvequillo-wexel"));
}

bool ensureRunning(const QString &program, const QStringList &arguments)
{
    static QPointer<QProcess> child;
    if (child && child->state() != QProcess::NotRunning)
        return true;
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    if (!child) {
        // Owned by the application: deleting it at exit ends the child.
        child = new QProcess(QCoreApplication::instance());
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->setStandardOutputFile(QProcess::nullDevice());
        child->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
    child->start(program, arguments);
    return child->waitForStarted(5000);
}

} // namespace CompanionProcess
