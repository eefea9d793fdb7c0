#pragma once

#include <QString>

// What a look at an existing template database found, before the store uses it.
struct TemplateDatabaseProbe
{
    enum Verdict {
        Usable,       // open it
        Empty,        // our version, both tables without rows: may take the seed
        Corrupt,      // not a database, damaged, or failing the quick check
        TooNew,       // a later release's schema version: leave it alone
        ForeignShape, // our table names with other columns: leave it alone
        Unreadable,   // permission, I/O or lock: leave it alone
    };
    Verdict verdict = Usable;
    QString detail;
};

// Opens the file on a short-lived connection of the given name, checks it
// and closes the connection again. The file must exist.
TemplateDatabaseProbe probeTemplateDatabase(const QString &path, const QString &connectionName);

// True when a table of that name exists with every column the store reads.
// Also used on files of earlier releases before their rows are imported.
class QSqlDatabase;
bool templateTablesHaveStoreShape(QSqlDatabase &db, QString *problem);
