/*
 * Creates the folder if needed, then tests what stands at the path, returning a message at the
 * first failure and an empty string once every test passes.
 */
#include "platform/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty())
        return QStringLiteral("No folder was given.");
    // EEXIST is let through because the checks below judge whatever is already there.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        return QStringLiteral("Cannot create the folder %1: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat info{};
    // lstat: a symbolic link is refused, never followed.
    if (::lstat(native.constData(), &info) != 0) {
        return QStringLiteral("Cannot examine the folder %1: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder (it may be a link or a file).").arg(path);
    // An owner can change the mode at any time, so the mode test means little without this one.
    if (info.st_uid != ::getuid())
        return QStringLiteral("The folder %1 belongs to another user.").arg(path);
    // Mode 0750 leaves 050 here and is refused, shown as 750; 0700 leaves 0 and passes.
    if ((info.st_mode & 077) != 0) {
        return QStringLiteral("The folder %1 is open to other users (mode %2).")
            .arg(path, QString::number(info.st_mode & 0777, 8));
    }
    return {};
}

} // namespace platform
