/*
 * Examines an existing database on a temporary connection and turns the findings into one verdict
 * with a detail text. The checks run from the most basic up: open, integrity, schema version,
 * table shape, row counts, and the first that fails decides. The shape check is also callable by
 * itself, on a connection that the caller has opened.
 */
#include "templates/TemplateDatabaseProbe.h"

#include "templates/TemplateDatabaseFiles.h"
#include "templates/TemplateSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

bool isDamageError(const QSqlError &error)
{
    // SQLITE_CORRUPT (11) and SQLITE_NOTADB (26), also as extended codes.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    // The low byte of an extended code is its primary code: 267 & 0xff is 11, so it counts as
    // corruption. Text that is not a number converts to 0 and is not damage.
    return code == 11 || code == 26;
}

TemplateDatabaseProbe failure(const QSqlError &error)
{
    // Only damage codes give Corrupt; a locked or forbidden file must not be taken for a broken
    // one.
    return {isDamageError(error) ? TemplateDatabaseProbe::Corrupt : TemplateDatabaseProbe::Unreadable,
            error.text()};
}

struct TableShape
{
    const char *name;
    QStringList columns;
};

// Row count of one of our tables; -1 when it cannot be read.
qint64 rowCount(QSqlDatabase &db, const char *table)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

TemplateDatabaseProbe inspect(QSqlDatabase &db)
{
    // SQLite reads the file lazily, so opening can succeed on something that is no database; the
    // first statements then report it.
    if (!db.open())
        return failure(db.lastError());
    applyConnectionPragmas(db);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        return failure(query.lastError());
    // A sound file yields the single row "ok". Otherwise the rows describe problems, and the first
    // one becomes the detail.
    if (!query.next() || query.value(0).toString() != QLatin1String("ok"))
        return {TemplateDatabaseProbe::Corrupt, QStringLiteral("quick_check: ") + query.value(0).toString()};
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failure(query.lastError());
    const int version = query.value(0).toInt();
    // Tested before the tables, so a newer layout is reported as TooNew and not as ForeignShape.
    // Older versions pass on.
    if (version > templateschema::kVersion)
        return {TemplateDatabaseProbe::TooNew, QStringLiteral("schema version %1").arg(version)};
    // Releases the version statement, so that its read does not stay open during the following
    // queries.
    query.finish();

    QString problem;
    if (!templateTablesHaveStoreShape(db, &problem))
        return {TemplateDatabaseProbe::ForeignShape, problem};
    // A missing table counts as -1, not 0, so it never makes the file Empty. An older version
    // without rows is Usable as well.
    if (version == templateschema::kVersion && rowCount(db, templateschema::kGroupTable) == 0
        && rowCount(db, templateschema::kTemplateTable) == 0)
        return {TemplateDatabaseProbe::Empty, {}};
    return {};
}

} // namespace

// The problem pointer must not be null: it is written without a test on failure and left alone on
// success.
bool templateTablesHaveStoreShape(QSqlDatabase &db, QString *problem)
{
    const TableShape shapes[] = {
        {templateschema::kGroupTable, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("mode")}},
        {templateschema::kTemplateTable,
         {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("image"), QStringLiteral("data"),
          QStringLiteral("groupId")}},
    };
    for (const TableShape &shape : shapes) {
        const QString table = QLatin1String(shape.name);
        QSqlQuery type(db);
        type.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ?"));
        type.addBindValue(table);
        if (!type.exec()) {
            *problem = type.lastError().text();
            return false;
        }
        if (!type.next())
            continue; // missing tables are made by the schema step
        // A view or an index can carry the same name; a view, for example, gives the problem text
        // "... is a view".
        if (type.value(0).toString() != QLatin1String("table")) {
            *problem = QStringLiteral("%1 is a %2").arg(table, type.value(0).toString());
            return false;
        }
        // The table names are ours, never outside input.
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
            *problem = info.lastError().text();
            return false;
        }
        QStringList present;
        while (info.next())
            present << info.value(1).toString();
        // Only missing columns matter; extra ones are accepted. Case is ignored as SQLite does for
        // column names, so "ID" satisfies "id".
        for (const QString &column : shape.columns) {
            if (!present.contains(column, Qt::CaseInsensitive)) {
                *problem = QStringLiteral("%1 lacks the column %2").arg(table, column);
                return false;
            }
        }
    }
    return true;
}

TemplateDatabaseProbe probeTemplateDatabase(const QString &path, const QString &connectionName)
{
    TemplateDatabaseProbe result;
    {
        // The inner block ends the life of this handle before removeDatabase, which needs all
        // handles and queries of the connection gone. The name must not be one already in use,
        // since addDatabase would replace that connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        result = inspect(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return result;
}
