/*
 * Keeps template groups and templates in one SQLite file behind a named Qt connection.
 * initialize() must succeed first: it picks the file for the interface language, lets
 * prepareTarget() seed, import or set it aside, opens it and runs the schema step. Until m_ready
 * is set, reads give empty lists and writes fail. Writes go through write(), which tries a
 * statement and, on failure, once more over a reopened connection. Problems met while opening are
 * logged and held for takeOpenProblem(), file problems of a write for lastWriteProblem().
 */
#include "templates/EquationTemplateStore.h"

#include "ui/AppLocale.h"
#include "proto/EquationTemplateData.h"
#include "templates/LegacyTemplateImport.h"
#include "templates/TemplateDatabaseFiles.h"
#include "templates/TemplateDatabaseProbe.h"
#include "templates/TemplateSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

Q_LOGGING_CATEGORY(lcTemplateStore, "tarvequillo.templates")

const QString EquationTemplateStore::kConnectionName = QStringLiteral("tarvequillo_templates");
const QString EquationTemplateStore::kProbeConnectionName = QStringLiteral("tarvequillo_probe");

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("EquationTemplateStore", text);
}

QStringList legacyDatabasePaths()
{
    return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tarvequillo.db"),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/tarvequillo.db")};
}

// The file, not the request, stopped the write: no permission, a read-only
// file or folder, an I/O error, a full disk, no way to open it (SQLite's
// primary result codes).
bool isFileProblem(const QSqlError &error)
{
    // The low byte of an extended code is its primary code: 778 & 0xFF is 10, so a failed disk
    // write counts as an I/O error. A missing or non-numeric code becomes 0 and counts as no file
    // problem.
    switch (error.nativeErrorCode().toInt() & 0xFF) {
    case 3:   // SQLITE_PERM
    case 8:   // SQLITE_READONLY
    case 10:  // SQLITE_IOERR
    case 13:  // SQLITE_FULL
    case 14:  // SQLITE_CANTOPEN
        return true;
    default:
        return false;
    }
}

bool journalLeftBehind(const QString &path)
{
    // SQLite's rollback journal and write-ahead log lie beside the database under these suffixes;
    // either may hold pages that the main file lacks.
    return QFile::exists(path + QStringLiteral("-journal")) || QFile::exists(path + QStringLiteral("-wal"));
}

} // namespace

EquationTemplateStore &EquationTemplateStore::instance()
{
    static EquationTemplateStore store;
    return store;
}

// These numbers are stored in the mode column. Changing one would hide the groups saved under it,
// since groups() filters on it.
int EquationTemplateStore::modeColumnValue(EquationEditorMode mode)
{
    switch (mode) {
    case EquationEditorMode::LaTeXEngine:
        return 2;
    case EquationEditorMode::Visual:
        return 1;
    default:
        return 0;
    }
}

// Hands the problem over once: the swap leaves the member empty, so a second call returns an empty
// string.
QString EquationTemplateStore::takeOpenProblem()
{
    QString problem;
    problem.swap(m_openProblem);
    return problem;
}

// Only the latest problem is held. If both legacy imports fail, the log has two lines and
// takeOpenProblem() gives the second.
void EquationTemplateStore::reportProblem(const QString &text)
{
    qCWarning(lcTemplateStore).noquote() << text;
    m_openProblem = text;
}

bool EquationTemplateStore::initialize()
{
    if (m_ready)
        return true;
    if (!open())
        return false;
    if (!runSchemaStep())
        return false;
    m_ready = true;
    return true;
}

// Runs at each initialize() that is not yet ready, so both CREATE statements have to succeed on a
// file that already has the tables. The version is stamped only when the file's is lower; an equal
// or higher one stays.
bool EquationTemplateStore::runSchemaStep()
{
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    if (!query.exec(QLatin1String(templateschema::kCreateGroupTable)))
        return false;
    if (!query.exec(QLatin1String(templateschema::kCreateTemplateTable)))
        return false;
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return false;
    const int version = query.value(0).toInt();
    query.finish();
    if (version < templateschema::kVersion && !query.exec(QLatin1String(templateschema::kStampVersion)))
        return false;
    return true;
}

// A failed copy is reported but does not stop the opening: SQLite creates a missing target and the
// library starts without the seed.
void EquationTemplateStore::seedFrom(const QString &seed, const QString &target)
{
    if (!copyDatabaseFile(seed, target))
        reportProblem(tr("The template library could not be set up: %1 could not be copied to %2. It starts "
                         "empty.").arg(seed, target));
}

// Seeds, imports, checks or keeps aside the target file; false when the file
// must not be used.
bool EquationTemplateStore::prepareTarget(const QString &target)
{
    const QString seed = resourceTemplateDatabasePath();
    // A file of no bytes (a copy cut short, a full disk) holds nothing of the
    // user's: it is seeded like a missing one.
    if (QFile::exists(target) && QFileInfo(target).size() == 0 && !journalLeftBehind(target))
        QFile::remove(target);
    if (!QFile::exists(target)) {
        if (!seed.isEmpty()) {
            seedFrom(seed, target);
        } else {
            // Reached only when there is neither a target nor a seed. The first import that
            // succeeds ends the search; a failed one is reported and the next path is tried.
            for (const QString &legacy : legacyDatabasePaths()) {
                if (!QFile::exists(legacy))
                    continue;
                QString problem;
                if (importLegacyTemplateDatabase(legacy, target, &problem))
                    break;
                reportProblem(tr("The template database %1 could not be imported: %2").arg(legacy, problem));
            }
        }
    }
    if (!QFile::exists(target))
        return true; // SQLite creates it and the schema step fills it

    ensureDatabaseWritable(target);
    // Probed under a connection name of its own, before the store's connection is added: a damaged
    // file may have to be moved aside, which must not happen under an open connection.
    const TemplateDatabaseProbe probe = probeTemplateDatabase(target, kProbeConnectionName);
    switch (probe.verdict) {
    case TemplateDatabaseProbe::Usable:
        return true;
    case TemplateDatabaseProbe::Empty:
        // Only a cleanly closed file: a journal left beside it would be
        // played into the seed.
        if (!seed.isEmpty() && !journalLeftBehind(target))
            seedFrom(seed, target);
        return true;
    case TemplateDatabaseProbe::Corrupt: {
        // The damaged file is kept, not deleted. If it cannot be moved, returning false also keeps
        // the seed from being copied over it.
        const QString kept = keepCorruptDatabase(target);
        if (kept.isEmpty()) {
            reportProblem(tr("The template database %1 is damaged (%2) and could not be moved aside.")
                              .arg(target, probe.detail));
            return false;
        }
        reportProblem(tr("The template database was damaged (%1). It was kept as %2 and a new one was started.")
                          .arg(probe.detail, kept));
        if (!seed.isEmpty())
            seedFrom(seed, target);
        return true;
    }
    // For this verdict and the next, false stops open() before the schema step could write to the
    // file.
    case TemplateDatabaseProbe::TooNew:
        reportProblem(tr("The template database %1 comes from a newer release (%2); it was left unchanged.")
                          .arg(target, probe.detail));
        return false;
    case TemplateDatabaseProbe::ForeignShape:
        reportProblem(tr("The template database %1 has tables of another shape (%2); it was left unchanged.")
                          .arg(target, probe.detail));
        return false;
    case TemplateDatabaseProbe::Unreadable:
        reportProblem(tr("The template database %1 could not be opened (%2).").arg(target, probe.detail));
        return false;
    }
    return false;
}

bool EquationTemplateStore::open()
{
    if (QSqlDatabase::contains(kConnectionName)) {
        // The false fetches the connection without opening it. One whose opening failed stays
        // registered, so this branch returns false until it is opened or removed.
        QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
        m_databasePath = db.databaseName();
        return db.isOpen();
    }
    const QString target = templateDataFolder() + QLatin1Char('/')
        + templateDatabaseFileName(AppLocale::instance().isChinese());
    m_databasePath = target;
    if (!prepareTarget(target))
        return false;
    // Called again because prepareTarget() may have copied a seed into place after its own call.
    ensureDatabaseWritable(target);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    db.setDatabaseName(target);
    if (!db.open()) {
        reportProblem(tr("The template database %1 could not be opened.").arg(target));
        return false;
    }
    applyConnectionPragmas(db);
    return true;
}

// Every lookup passes here: a connection that Qt re-opens gets the pragmas again.
QSqlDatabase EquationTemplateStore::connection()
{
    QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
    if (db.isValid() && !db.isOpen() && db.open())
        applyConnectionPragmas(db);
    return db;
}

// An empty list can mean no groups, a store that is not ready or a failed query; callers cannot
// tell these apart. The id order decides which group the panel falls back to.
QList<EquationTemplateGroupInfo> EquationTemplateStore::groups(EquationEditorMode mode)
{
    QList<EquationTemplateGroupInfo> result;
    if (!m_ready)
        return result;
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("SELECT id, name FROM EquationTemplateGroup WHERE mode = ? ORDER BY id ASC"));
    query.addBindValue(modeColumnValue(mode));
    if (!query.exec())
        return result;
    while (query.next())
        result.append({query.value(0).toLongLong(), query.value(1).toString(), {}});
    return result;
}

QList<EquationTemplateEntry> EquationTemplateStore::templates(qint64 groupId)
{
    QList<EquationTemplateEntry> result;
    if (!m_ready || groupId <= 0)
        return result;
    QSqlQuery query(connection());
    query.prepare(QStringLiteral(
        "SELECT id, name, image, data FROM EquationTemplateTable WHERE groupId = ? ORDER BY id ASC"));
    query.addBindValue(groupId);
    if (!query.exec())
        return result;
    while (query.next()) {
        EquationTemplateEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.name = query.value(1).toString();
        entry.image = query.value(2).toByteArray();
        entry.data = query.value(3).toByteArray();
        // Neither text is a column: both are worked out from the data at each read. Data that
        // gives no LaTeX leaves the name as summary.
        entry.latex = templateLatex(entry.data);
        entry.summary = entry.latex.isEmpty() ? entry.name : templateLatexSummary(entry.latex);
        result.append(entry);
    }
    return result;
}

// Zero means failure and any other value success; only with InsertId is the number itself of use.
// The values fill the question marks in order.
qint64 EquationTemplateStore::attemptWrite(const char *statement, const QVariantList &values, WriteCheck check)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return 0;
    QSqlQuery query(db);
    if (!query.prepare(QLatin1String(statement)))
        return 0;
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        if (isFileProblem(query.lastError()))
            m_writeProblem = tr("%1: %2").arg(m_databasePath, query.lastError().text());
        return 0;
    }
    switch (check) {
    case WriteCheck::Executes:
        return 1;
    // An UPDATE or DELETE for a missing id runs without error, so the row count decides. SQLite
    // counts matched rows, so saving unchanged values still succeeds.
    case WriteCheck::ChangesRows:
        return query.numRowsAffected() > 0 ? 1 : 0;
    case WriteCheck::InsertId:
        return query.lastInsertId().toLongLong();
    }
    return 0;
}

// One statement per write (SQLite commits it whole); a failure is tried once
// more on a fresh connection.
QString EquationTemplateStore::lastWriteProblem() const
{
    // Empty after a failed write means that no statement failed with one of the codes in
    // isFileProblem().
    return m_writeProblem;
}

qint64 EquationTemplateStore::write(const char *statement, const QVariantList &values, WriteCheck check)
{
    m_writeProblem.clear();
    ensureDatabaseWritable(m_databasePath);
    // Zero also comes from an id that no longer exists, so such a call goes through the reopen and
    // a second try before it fails. Retrying an insert does not double it, since a failed
    // statement leaves no row.
    if (const qint64 result = attemptWrite(statement, values, check))
        return result;
    ensureDatabaseWritable(m_databasePath);
    if (!reopen())
        return 0;
    return attemptWrite(statement, values, check);
}

// Returns the new id, or 0. A name of spaces alone trims to nothing and is refused before the
// database is touched.
qint64 EquationTemplateStore::addGroup(const QString &name, EquationEditorMode mode)
{
    const QString trimmed = name.trimmed();
    if (!m_ready || trimmed.isEmpty())
        return 0;
    return write("INSERT INTO EquationTemplateGroup (name, mode) VALUES (?, ?)", {trimmed, modeColumnValue(mode)},
                 WriteCheck::InsertId);
}

// The mode is written too, so a group can move to another mode's list.
bool EquationTemplateStore::updateGroup(qint64 id, const QString &name, EquationEditorMode mode)
{
    const QString trimmed = name.trimmed();
    if (!m_ready || id <= 0 || trimmed.isEmpty())
        return false;
    return write("UPDATE EquationTemplateGroup SET name = ?, mode = ? WHERE id = ?",
                 {trimmed, modeColumnValue(mode), id}, WriteCheck::ChangesRows)
        != 0;
}

bool EquationTemplateStore::deleteGroup(qint64 id)
{
    if (!m_ready || id <= 0)
        return false;
    return write("DELETE FROM EquationTemplateGroup WHERE id = ?", {id}, WriteCheck::ChangesRows) != 0;
}

// Image and data are both required. Unlike addGroup(), this reports only success, so a statement
// that runs is enough.
bool EquationTemplateStore::addTemplate(const QString &name, const QByteArray &image, const QByteArray &data,
                                        qint64 groupId)
{
    const QString trimmed = name.trimmed();
    if (!m_ready || groupId <= 0 || trimmed.isEmpty() || data.isEmpty() || image.isEmpty())
        return false;
    return write("INSERT INTO EquationTemplateTable (name, image, data, groupId) VALUES (?, ?, ?, ?)",
                 {trimmed, image, data, groupId}, WriteCheck::Executes)
        != 0;
}

// All four columns are written each time, so callers pass the unchanged values too; another
// groupId moves the template.
bool EquationTemplateStore::updateTemplate(qint64 id, const QString &name, const QByteArray &image,
                                           const QByteArray &data, qint64 groupId)
{
    const QString trimmed = name.trimmed();
    if (!m_ready || id <= 0 || groupId <= 0 || trimmed.isEmpty() || data.isEmpty() || image.isEmpty())
        return false;
    return write("UPDATE EquationTemplateTable SET name = ?, image = ?, data = ?, groupId = ? WHERE id = ?",
                 {trimmed, image, data, groupId, id}, WriteCheck::ChangesRows)
        != 0;
}

bool EquationTemplateStore::deleteTemplate(qint64 id)
{
    if (!m_ready || id <= 0)
        return false;
    return write("DELETE FROM EquationTemplateTable WHERE id = ?", {id}, WriteCheck::ChangesRows) != 0;
}

bool EquationTemplateStore::reopen()
{
    if (QSqlDatabase::contains(kConnectionName)) {
        {
            // The inner scope ends this handle before removeDatabase(), which Qt wants called with
            // no copies of the connection alive. For the same reason attemptWrite() keeps its
            // handle and query local.
            QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
            m_databasePath = db.databaseName();
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnectionName);
    }
    ensureDatabaseWritable(m_databasePath);
    // open() applies the connection pragmas, foreign keys among them.
    return open();
}

bool EquationTemplateStore::resetConnection()
{
    if (QSqlDatabase::contains(kConnectionName)) {
        QSqlDatabase::database(kConnectionName, false).close();
        QSqlDatabase::removeDatabase(kConnectionName);
    }
    // Left true, m_ready would make initialize() return at once with no connection. open() then
    // chooses the file anew from the interface language of that moment.
    m_ready = false;
    m_databasePath.clear();
    return initialize();
}
