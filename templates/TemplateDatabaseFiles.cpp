/*
 * Works out where the template databases and their compiled-in seeds are, and copies, unlocks or
 * sets aside the files themselves. The path functions create nothing; the copy makes the target's
 * folder when needed. The file functions work on paths alone, so a connection still open on a file
 * that is replaced or moved would go on using the old one.
 */
#include "templates/TemplateDatabaseFiles.h"

#include "ui/AppLocale.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

constexpr QFileDevice::Permissions kOwnerReadWrite =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

const char *const kChineseSeed = ":/database/tarvequillo_zh_cn.db";
const char *const kEnglishSeed = ":/database/tarvequillo_en.db";

} // namespace

QString templateDataFolder()
{
    // One level under the data home: the application's location would repeat
    // the product name, which is both the organisation and the application.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarvequillo");
}

QString templateDatabaseFileName(bool chinese)
{
    return chinese ? QStringLiteral("tarvequillo_zh_cn.db") : QStringLiteral("tarvequillo_en.db");
}

QString resourceTemplateDatabasePath()
{
    const bool chinese = AppLocale::instance().isChinese();
    const QString first = QString::fromLatin1(chinese ? kChineseSeed : kEnglishSeed);
    // With a Chinese interface the English seed is the fallback, and the other way round; the
    // result is empty only when neither resource exists.
    const QString second = QString::fromLatin1(chinese ? kEnglishSeed : kChineseSeed);
    if (QFile::exists(first))
        return first;
    if (QFile::exists(second))
        return second;
    return {};
}

bool copyDatabaseFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.exists() || !in.open(QIODevice::ReadOnly))
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(kOwnerReadWrite);
    // Copies in chunks of 65536 bytes: a 150000-byte source takes reads of 65536, 65536 and 18928.
    // An empty read before the end counts as a read error, and a short write fails too. Cancelling
    // drops the temporary file, so the target keeps its old content.
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit())
        return false;
    // The result is not checked: true means that the content is in place.
    QFile::setPermissions(target, kOwnerReadWrite);
    return true;
}

void ensureDatabaseWritable(const QString &path)
{
    if (!QFile::exists(path))
        return;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    // A file with both bits keeps its mode: the user's own 0644 file stays as it is, while 0444
    // becomes 0600.
    if (!permissions.testFlag(QFileDevice::WriteOwner) || !permissions.testFlag(QFileDevice::WriteUser))
        QFile::setPermissions(path, kOwnerReadWrite);
}

QString keepCorruptDatabase(const QString &path)
{
    // UTC with milliseconds keeps the kept names in time order. If the name is taken all the same,
    // the function gives up rather than overwrite an earlier copy.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString kept = path + QStringLiteral(".corrupt-") + stamp;
    if (QFile::exists(kept) || !QFile::rename(path, kept))
        return {};
    // The journals belong to the damaged file: left behind, SQLite would
    // play them into the fresh one.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        // SQLite finds journals by the database name plus suffix, so "x.db-wal" has to become
        // "x.db.corrupt-<stamp>-wal" to stay paired with the kept file.
        const QString side = path + QLatin1String(suffix);
        if (QFile::exists(side))
            QFile::rename(side, kept + QLatin1String(suffix));
    }
    return kept;
}

bool applyConnectionPragmas(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // These settings belong to the connection, not to the file, so they are needed after each
    // open. Each exec stands left of the &&, so one failure does not skip the rest.
    bool ok = query.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    ok = query.exec(QStringLiteral("PRAGMA trusted_schema=OFF")) && ok;
    ok = query.exec(QStringLiteral("PRAGMA synchronous=FULL")) && ok;
    return ok;
}
