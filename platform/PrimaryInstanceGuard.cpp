#include "platform/PrimaryInstanceGuard.h"

#include "platform/ForegroundWindow.h"
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace PrimaryInstanceGuard {
namespace {

constexpr char kLockName[] = "TarvequilloPrimaryInstance.lock";
constexpr char kPidName[] = "TarvequilloPrimaryPid";
constexpr char kServerName[] = "TarvequilloPrimary";
constexpr char kOpenMessage[] = "open";
constexpr int kHandOverTimeoutMs = 3000;

// A lock file younger than this may belong to a start that is still setting
// its lock up; it is never probed.
constexpr qint64 kAbandonedLockAgeMs = 1000;

struct GuardState
{
    std::unique_ptr<QLockFile> lock;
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

// A live primary keeps an exclusive flock on its lock file for as long as it
// runs, so a lock file that nobody holds locked was left by a crash, whatever
// it contains (a reused pid, a truncated write). Such a file is removed.
bool removeAbandonedLock(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
    if (qAbs(age) < kAbandonedLockAgeMs)
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(native.constData()) == 0;
    ::close(fd);
    return removed;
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
    if (s.lock)
        return true;

    const QString path = lockFilePath();
    if (path.isEmpty())
        return false;
    auto lock = std::make_unique<QLockFile>(path);
    // A primary may run for days: age alone never makes its lock stale.
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError && removeAbandonedLock(path))
        locked = lock->tryLock(0);
    if (!locked)
        return false;

    s.lock = std::move(lock);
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
    if (s.lock) {
        s.lock->unlock();
        s.lock.reset();
    }
}

} // namespace PrimaryInstanceGuard
