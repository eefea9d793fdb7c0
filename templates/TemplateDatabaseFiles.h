#pragma once

// The files behind the template store: where they live, the seeds compiled
// into the program, and the safe ways of replacing and keeping them.

#include <QString>

class QSqlDatabase;

// The folder of the user's template databases (created on demand by the copies).
QString templateDataFolder();
// The database file name of an interface language.
QString templateDatabaseFileName(bool chinese);

// The seed resource of the current interface language, else the other one, else empty.
QString resourceTemplateDatabasePath();

// Writes the source over the target through a temporary file beside it that
// is synced and renamed, so the target is never missing or half written.
// The result is readable and writable by its owner only. False when the
// source does not exist or the write fails; the old target then stays.
bool copyDatabaseFile(const QString &source, const QString &target);

// Gives an existing file that lacks its owner's write bit the mode 0600.
void ensureDatabaseWritable(const QString &path);

// Moves a damaged database with its journal files aside to
// "<name>.corrupt-<timestamp>" and returns the kept path, or empty when the
// move failed (the file then stays where it was).
QString keepCorruptDatabase(const QString &path);

// The connection settings every open applies: foreign keys (the group
// cascade), no trust in the schema's functions, full sync (no lost commit).
bool applyConnectionPragmas(QSqlDatabase &db);
