/*
 * Makes sure something can answer on a local service address before a request goes out. The port
 * is probed with a socket; if nothing answers, the servicehost program beside the application is
 * started and the request waits for its ready line, its end, an error or a time limit. Addresses
 * that are not local, and ports whose child is already running, go ahead without a probe. Child
 * processes are kept in one table by port, and continuations run at most once.
 */
#include "services/ServiceHostLauncher.h"

#include "services/ChildProcessEnd.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>

namespace {

constexpr int kProbeMs = 1000;
constexpr int kStartMs = 10000;

QString &folderOverride()
{
    static QString folder;
    return folder;
}

QString standInPath()
{
    const QString folder = folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
    const QString path = folder + QStringLiteral("/servicehost");
    // An empty path means there is no program to start, and requests then go ahead unprobed.
    return QFileInfo(path).isExecutable() ? path : QString();
}

bool isLoopback(const QUrl &url)
{
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    // Only literal addresses parse here; a host name other than localhost gives a null address and
    // counts as not local.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

// One stand-in per port, kept until the program ends.
QHash<int, QPointer<QProcess>> &children()
{
    static QHash<int, QPointer<QProcess>> running;
    return running;
}

void startStandIn(const QString &program, int port, std::function<void()> proceed)
{
    auto *process = new QProcess(QCoreApplication::instance());
    children().insert(port, process);
    // The stand-in ends with the program, even when the program is killed.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Only standard error is forwarded; standard output stays readable for the ready line awaited
    // below.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Asked to end with the program, so that a compile under way removes its
    // folder; killed when it does not go.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process,
                     [process] { childprocess::endGracefully(process); });
    // Several signals and a timer compete to continue, and the first one takes the function.
    auto once = std::make_shared<std::function<void()>>(std::move(proceed));
    auto go = [once] {
        if (*once) {
            auto f = std::move(*once);
            *once = nullptr;
            // The shared slot is already cleared, so a signal raised while f() runs finds nothing
            // left to call.
            f();
        }
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, go] {
        if (process->readAllStandardOutput().contains("listening on"))
            go();
    });
    // An early exit or a failed start also lets the request go on, so it ends with its own network
    // error instead of waiting forever.
    QObject::connect(process, &QProcess::finished, process, go);
    QObject::connect(process, &QProcess::errorOccurred, process, go);
    QTimer::singleShot(kStartMs, process, go);
    process->start(program, {QStringLiteral("--port"), QString::number(port)});
}

} // namespace

void setServiceHostFolderForTesting(const QString &folder)
{
    folderOverride() = folder;
}

void ensureServiceHost(QObject *context, const QUrl &url, std::function<void()> go)
{
    // The request belongs to its client: nothing goes on once the client is gone.
    auto proceed = [guard = QPointer<QObject>(context), go = std::move(go)] {
        if (guard)
            go();
    };
    const QString program = standInPath();
    // An address without a port means 80, the HTTP default.
    const int port = url.port(80);
    const QPointer<QProcess> child = children().value(port);
    if (program.isEmpty() || !isLoopback(url) || (child && child->state() != QProcess::NotRunning)) {
        proceed();
        return;
    }
    // Owned by the client, so the probe and its pending callbacks go away with it.
    auto *probe = new QTcpSocket(context);
    auto once = std::make_shared<bool>(false);
    auto settle = [probe, once, program, port, proceed](bool listening) {
        if (*once)
            return;
        *once = true;
        // The flag is set before this, so a signal caused by dropping the connection is ignored.
        probe->abort();
        probe->deleteLater();
        if (listening)
            proceed();
        else
            startStandIn(program, port, proceed);
    };
    QObject::connect(probe, &QTcpSocket::connected, context, [settle] { settle(true); });
    QObject::connect(probe, &QTcpSocket::errorOccurred, context, [settle] { settle(false); });
    // No answer within a second counts the same as a refused connection.
    QTimer::singleShot(kProbeMs, probe, [settle] { settle(false); });
    probe->connectToHost(url.host(), quint16(port));
}
