/*
 * Copies the groups and templates of an old SQLite file into a fresh database beside the target
 * and renames that into place only after the commit. The source is checked first; then the schema
 * is created and the rows are copied in one transaction, groups before templates because of the
 * foreign key. Both files are opened under named connections, which the entry function closes and
 * removes on success and failure alike before it renames or deletes anything. Unusable rows are
 * passed over, while a failed read of a whole table ends the import.
 */
#include "templates/LegacyTemplateImport.h"

#include "templates/TemplateDatabaseFiles.h"
#include "templates/TemplateDatabaseProbe.h"
#include "templates/TemplateSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// importInto opens these connections and importLegacyTemplateDatabase removes them by the same
// names, so two imports must not overlap.
const QString kSourceConnection = QStringLiteral("tarvequillo_legacy_source");
const QString kTargetConnection = QStringLiteral("tarvequillo_legacy_target");

bool checkSource(QSqlDatabase &source, QString *problem)
{
    QSqlQuery query(source);
    // trusted_schema is switched off before anything else is read, as the schema comes from the
    // old file. quick_check answers with the single row "ok" or with rows describing the damage,
    // of which the first becomes the reason.
    if (!query.exec(QStringLiteral("PRAGMA trusted_schema=OFF")) || !query.exec(QStringLiteral("PRAGMA quick_check"))
        || !query.next()) {
        *problem = query.lastError().text();
        return false;
    }
    if (query.value(0).toString() != QLatin1String("ok")) {
        *problem = QStringLiteral("quick_check: ") + query.value(0).toString();
        return false;
    }
    query.finish();
    if (!templateTablesHaveStoreShape(source, problem))
        return false;
    // A view with one of these names does not count, since only entries of type 'table' are
    // accepted.
    for (const char *table : {templateschema::kGroupTable, templateschema::kTemplateTable}) {
        QSqlQuery exists(source);
        exists.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        exists.addBindValue(QLatin1String(table));
        if (!exists.exec() || !exists.next()) {
            *problem = QStringLiteral("no table %1").arg(QLatin1String(table));
            return false;
        }
    }
    return true;
}

bool createSchema(QSqlDatabase &target)
{
    QSqlQuery query(target);
    return query.exec(QLatin1String(templateschema::kCreateGroupTable))
        && query.exec(QLatin1String(templateschema::kCreateTemplateTable))
        && query.exec(QLatin1String(templateschema::kStampVersion));
}

bool copyRows(QSqlDatabase &source, QSqlDatabase &target, QString *problem)
{
    QSqlQuery groups(source);
    if (!groups.exec(QStringLiteral("SELECT id, name, mode FROM EquationTemplateGroup ORDER BY id ASC"))) {
        *problem = groups.lastError().text();
        return false;
    }
    QSqlQuery insertGroup(target);
    insertGroup.prepare(QStringLiteral("INSERT INTO EquationTemplateGroup (id, name, mode) VALUES (?, ?, ?)"));
    while (groups.next()) {
        bool modeOk = false;
        const int mode = groups.value(2).toInt(&modeOk);
        // Only modes 0 to 2 are taken; text that is no number clears modeOk, and a name of nothing
        // but spaces drops the group.
        if (!modeOk || mode < 0 || mode > 2 || groups.value(1).toString().trimmed().isEmpty())
            continue;
        // The old ids are kept, so each template's groupId still points at its group without any
        // mapping.
        insertGroup.addBindValue(groups.value(0).toLongLong());
        insertGroup.addBindValue(groups.value(1).toString());
        insertGroup.addBindValue(mode);
        insertGroup.exec(); // a duplicate name is skipped
    }

    // Sizes first, so an oversized blob is never read into memory.
    QSqlQuery rows(source);
    if (!rows.exec(QStringLiteral("SELECT id, name, groupId, length(image), length(data) FROM "
                                  "EquationTemplateTable ORDER BY id ASC"))) {
        *problem = rows.lastError().text();
        return false;
    }
    QSqlQuery blobs(source);
    blobs.prepare(QStringLiteral("SELECT image, data FROM EquationTemplateTable WHERE id = ?"));
    QSqlQuery insertTemplate(target);
    insertTemplate.prepare(QStringLiteral(
        "INSERT INTO EquationTemplateTable (id, name, image, data, groupId) VALUES (?, ?, ?, ?, ?)"));
    while (rows.next()) {
        const qint64 imageSize = rows.value(3).toLongLong();
        const qint64 dataSize = rows.value(4).toLongLong();
        // A NULL length reads as 0: a template without an image is kept, one without data is
        // skipped. The limits themselves still pass, so 33554432 bytes of data are copied and
        // 33554433 are not.
        if (dataSize <= 0 || dataSize > kLegacyDataLimit || imageSize > kLegacyImageLimit
            || rows.value(1).toString().trimmed().isEmpty())
            continue;
        blobs.addBindValue(rows.value(0).toLongLong());
        if (!blobs.exec() || !blobs.next())
            continue;
        insertTemplate.addBindValue(rows.value(0).toLongLong());
        insertTemplate.addBindValue(rows.value(1).toString());
        insertTemplate.addBindValue(blobs.value(0).toByteArray());
        insertTemplate.addBindValue(blobs.value(1).toByteArray());
        insertTemplate.addBindValue(rows.value(2).toLongLong());
        insertTemplate.exec(); // a row of a skipped group fails its foreign key
        blobs.finish();
    }
    // Skipped rows are no failure: the import succeeds even when none could be copied.
    return true;
}

// The database handles and queries are locals of this function and its helpers, so they are gone
// when it returns; removeDatabase needs that.
bool importInto(const QString &source, const QString &temporary, QString *problem)
{
    QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSourceConnection);
    // Connect options take effect only if set before open().
    from.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    from.setDatabaseName(source);
    if (!from.open()) {
        *problem = from.lastError().text();
        return false;
    }
    if (!checkSource(from, problem))
        return false;

    QSqlDatabase to = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kTargetConnection);
    to.setDatabaseName(temporary);
    if (!to.open() || !applyConnectionPragmas(to) || !createSchema(to) || !to.transaction()) {
        *problem = to.lastError().text();
        return false;
    }
    if (!copyRows(from, to, problem)) {
        to.rollback();
        return false;
    }
    if (!to.commit()) {
        *problem = to.lastError().text();
        return false;
    }
    return true;
}

} // namespace

bool importLegacyTemplateDatabase(const QString &source, const QString &target, QString *problem)
{
    QString ignored;
    // From here on the helpers can write a reason without testing for null.
    if (!problem)
        problem = &ignored;
    if (!QFileInfo(source).isFile()) {
        *problem = QStringLiteral("no file");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        *problem = QStringLiteral("cannot create the data folder");
        return false;
    }
    const QString temporary = target + QStringLiteral(".import");
    // An interrupted import may have left these behind. SQLite could take a stale journal for that
    // of the new file and roll it back into it.
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    bool ok = importInto(source, temporary, problem);
    // With false, the lookup does not open the connection. If importInto gave up before adding the
    // target, this yields an invalid handle whose close() does nothing.
    QSqlDatabase::database(kSourceConnection, false).close();
    QSqlDatabase::database(kTargetConnection, false).close();
    QSqlDatabase::removeDatabase(kSourceConnection);
    QSqlDatabase::removeDatabase(kTargetConnection);
    if (ok) {
        // Access is narrowed to the owner before the rename, so the file never stands under its
        // final name with wider rights.
        QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                             | QFileDevice::WriteUser);
        // QFile::rename does not overwrite: if the target already exists, the import fails and the
        // temporary file is removed.
        ok = QFile::rename(temporary, target);
        if (!ok)
            *problem = QStringLiteral("cannot rename the imported file");
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}
