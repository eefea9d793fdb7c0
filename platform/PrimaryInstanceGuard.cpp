#include "platform/PrimaryInstanceGuard.h"

#include "platform/ForegroundWindow.h"
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrimaryInstanceGuard {
namespace {

constexpr char kLockName[] = "TarvequilloPrimaryInstance.lock";
constexpr char kPidName[] = "TarvequilloPrimaryPid";
constexpr char kServerName[] = "TarvequilloPrimary";
constexpr char kOpenMessage[] = "open";
constexpr int kHandOverTimeoutMs = 3000;

// A start that locked a file which was then replaced tries again; more than
// a few such turns means the folder is being tampered with.
constexpr int kLockAttempts = 4;

struct GuardState
{
    int lockFd = -1;
    bool pidFileHeld = false;
    QPointer<QLocalServer> listener;
    std::function<void()> activation;
};

GuardState &state()
{
    static GuardState s;
    return s;
}

bool writePid(quint32 pid)
{
    QFile file(pidFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char *>(&pid), sizeof pid) == qint64(sizeof pid);
}

// A live primary keeps an exclusive flock on its lock file, on a descriptor
// held open for as long as it runs. A crash drops the flock with the process,
// so a file left behind needs no clean-up: the next start locks it again.
// The file may be unlinked (a primary's release) or replaced between a start's
// open and its flock: holding the lock counts only while the locked file is
// still the one at the path. Returns the locked descriptor or -1.
int lockAtPath(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        struct stat held{};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat atPath{};
        if (::lstat(native.constData(), &atPath) == 0 && atPath.st_dev == held.st_dev
            && atPath.st_ino == held.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

void onNewConnection()
{
    GuardState &s = state();
    if (!s.listener)
        return;
    QLocalSocket *socket = s.listener->nextPendingConnection();
    if (!socket)
        return;
    // The message itself is never examined: any connection activates.
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (s.activation)
        s.activation();
}

// Used only when the session has no runtime folder; it sits in the shared
// temporary folder, so it is checked before every use.
QString fallbackRuntimeFolder()
{
    return QDir::tempPath() + QStringLiteral("/tarvequillo-runtime-%1").arg(::getuid());
}

// Empty when there is no safe runtime folder.
QString inRuntimeFolder(const char *name)
{
    const QString dir = runtimeFolder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

QString runtimeFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty())
        return dir;
    const QString fallback = fallbackRuntimeFolder();
    return platform::ensurePrivateFolder(fallback).isEmpty() ? fallback : QString();
}

QString runtimeFolderProblem()
{
    if (!QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty())
        return {};
    return platform::ensurePrivateFolder(fallbackRuntimeFolder());
}

QString lockFilePath()
{
    return inRuntimeFolder(kLockName);
}

QString pidFilePath()
{
    return inRuntimeFolder(kPidName);
}

QString serverName()
{
    // A full path keeps the socket inside the user's own runtime folder
    // instead of the shared temporary folder.
    return inRuntimeFolder(kServerName);
}

quint32 readPublishedPid()
{
    QFile file(pidFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    quint32 pid = 0;
    if (file.read(reinterpret_cast<char *>(&pid), sizeof pid) != qint64(sizeof pid))
        return 0;
    return pid;
}

bool tryBecomePrimary()
{
    GuardState &s = state();
    if (s.lockFd >= 0)
        return true;

    const QString path = lockFilePath();
    if (path.isEmpty())
        return false;
    const int fd = lockAtPath(path);
    if (fd < 0)
        return false;

    s.lockFd = fd;
    writePidMapping();
    return true;
}

void writePidMapping()
{
    GuardState &s = state();
    s.pidFileHeld = writePid(quint32(QCoreApplication::applicationPid()));
}

bool notifyPrimary()
{
    const quint32 primaryPid = readPublishedPid();
    if (primaryPid != 0 && primaryPid != quint32(QCoreApplication::applicationPid()))
        platform::allowSetForegroundWindow(primaryPid);

    const QString name = serverName();
    if (name.isEmpty())
        return false;
    std::unique_ptr<QLocalSocket> socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(name, QIODevice::ReadWrite);
    if (!socket->waitForConnected(kHandOverTimeoutMs))
        return false;
    socket->write(kOpenMessage, qint64(sizeof kOpenMessage - 1));
    if (!socket->waitForBytesWritten(kHandOverTimeoutMs))
        return false;
    socket->disconnectFromServer();
    return true;
}

void listen(std::function<void()> activation)
{
    GuardState &s = state();
    s.activation = std::move(activation);
    writePidMapping();
    if (s.listener)
        return;

    const QString name = serverName();
    if (name.isEmpty())
        return;
    QLocalServer::removeServer(name);
    s.listener = new QLocalServer(QCoreApplication::instance());
    s.listener->setSocketOptions(QLocalServer::UserAccessOption);
    if (!s.listener->listen(name)) {
        QLocalServer::removeServer(name);
        s.listener->listen(name);
    }
    QObject::connect(s.listener.data(), &QLocalServer::newConnection, s.listener.data(), &onNewConnection);
}

void release()
{
    GuardState &s = state();
    if (s.listener) {
        s.listener->close();
        delete s.listener.data();
        s.listener = nullptr;
        QLocalServer::removeServer(serverName());
    }
    s.activation = nullptr;
    if (s.pidFileHeld) {
        writePid(0);
        s.pidFileHeld = false;
    }
    if (s.lockFd >= 0) {
        // Unlinked while still locked: a start that opened it meanwhile sees
        // that it is no longer the file at the path.
        ::unlink(QFile::encodeName(lockFilePath()).constData());
        ::close(s.lockFd);
        s.lockFd = -1;
    }
}

} // namespace PrimaryInstanceGuard
