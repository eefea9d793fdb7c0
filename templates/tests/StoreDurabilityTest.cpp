/*
 * Tests that template data survives two rough situations: a writing process killed in the middle
 * of its work, and the import of an older database with unwanted content. The first test starts a
 * separate writer program, kills it and compares the items it reported with those in its file. The
 * import tests build source files by SQL or from raw bytes, run the import into a sandbox and look
 * at both sides, since the source must stay unchanged byte for byte.
 */
#include "TemplateTestSupport.h"

#include "templates/LegacyTemplateImport.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

// The writer prints a line for an item it has written. A killed process gets no chance to flush or
// close, so whatever it reported must already be in the database file.
TEST(EquationTemplateStoreDurability, AKilledWriterLosesNoTemplateItReportedWritten)
{
    templateTestApplication();
    QTemporaryDir home;
    QProcess writer;
    writer.start(QStringLiteral(TQ_STORE_WRITER), {home.path()});
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray out;
    // Forty reported items make sure that the kill hits a writer at work. Each wait may take up to
    // a minute, and the writer's error output is shown if nothing comes.
    while (out.count('\n') < 40) {
        ASSERT_TRUE(writer.waitForReadyRead(60000)) << writer.readAllStandardError().constData();
        out += writer.readAllStandardOutput();
    }
    ::kill(pid_t(writer.processId()), SIGKILL);
    // Lines printed before the kill may still be in the pipe. They count as reported, so they are
    // collected once the process has ended.
    writer.waitForFinished();
    out += writer.readAllStandardOutput();
    // Only whole lines were reported.
    QList<QByteArray> lines = out.split('\n');
    // The piece after the last newline is empty or a line cut off by the kill: "1\n2\n3" splits
    // into 1, 2 and 3, and the 3 is dropped.
    lines.removeLast();

    const QString file = home.path() + QStringLiteral("/data/Tarvequillo/tarvequillo_en.db");
    EXPECT_EQ(rawSql(file, {QStringLiteral("PRAGMA integrity_check")}), QVariantList{QStringLiteral("ok")});
    const QVariantList names = rawSql(file, {QStringLiteral("SELECT name FROM EquationTemplateTable")});
    // The comparison goes one way only. The file may hold one more item than was reported, when
    // the kill fell between the write and the line for it.
    QSet<QString> stored;
    for (const QVariant &name : names)
        stored.insert(name.toString());
    for (const QByteArray &line : lines)
        EXPECT_TRUE(stored.contains(QStringLiteral("written %1").arg(QString::fromLatin1(line)))) << line.constData();
}

namespace {

// An earlier release's database with what must not come along.
void makeLegacyFixture(const QString &path)
{
    // One byte over the limit, the smallest image that must be refused. SQLite makes the zeros
    // itself, so the statement stays short.
    const QString bigImage = QStringLiteral("zeroblob(%1)").arg(kLegacyImageLimit + 1);
    // Only "good" and "engine" should come through. The others fail for one planned reason each:
    // empty data, a group of mode 7, an image over the limit. The trigger is created after the
    // inserts, so it never fires here and just has to stay behind, like the view and the audit
    // table.
    rawSql(path,
           {QStringLiteral("CREATE TABLE EquationTemplateGroup (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
                           "NULL, mode INTEGER NOT NULL, UNIQUE (mode, name))"),
            QStringLiteral("CREATE TABLE EquationTemplateTable (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
                           "NULL, image BLOB NOT NULL, data BLOB NOT NULL, groupId INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE audit (what TEXT)"),
            QStringLiteral("INSERT INTO EquationTemplateGroup (id, name, mode) VALUES (1, 'Kept', 0), (2, 'Engine', "
                           "2), (3, 'Odd mode', 7)"),
            QStringLiteral("INSERT INTO EquationTemplateTable (name, image, data, groupId) VALUES ('good', x'89', "
                           "x'0803', 1), ('engine', x'89', x'0805', 2), ('empty data', x'89', x'', 1), ('in odd "
                           "group', x'89', x'08', 3)"),
            QStringLiteral("INSERT INTO EquationTemplateTable (name, image, data, groupId) VALUES ('huge', %1, "
                           "x'08', 1)")
                .arg(bigImage),
            QStringLiteral("CREATE TRIGGER spy AFTER INSERT ON EquationTemplateGroup BEGIN INSERT INTO audit "
                           "VALUES (new.name); END"),
            QStringLiteral("CREATE VIEW everything AS SELECT * FROM EquationTemplateTable")});
}

} // namespace

TEST(LegacyTemplateImport, CopiesOnlyGoodRowsIntoAFreshFileAndLeavesTheSourceAlone)
{
    TemplateSandbox sandbox;
    const QString source = sandbox.home() + QStringLiteral("/Documents/tarvequillo.db");
    QDir().mkpath(sandbox.home() + QStringLiteral("/Documents"));
    makeLegacyFixture(source);
    const QByteArray before = fileBytes(source);
    // The sandbox has created the folder but not this file, so the import starts without a target.
    const QString target = sandbox.englishFile();

    QString problem;
    ASSERT_TRUE(importLegacyTemplateDatabase(source, target, &problem)) << qPrintable(problem);
    EXPECT_EQ(fileBytes(source), before);
    EXPECT_EQ(rawSql(target, {QStringLiteral("SELECT name FROM EquationTemplateGroup ORDER BY id")}),
              (QVariantList{QStringLiteral("Kept"), QStringLiteral("Engine")}));
    EXPECT_EQ(rawSql(target, {QStringLiteral("SELECT name FROM EquationTemplateTable ORDER BY id")}),
              (QVariantList{QStringLiteral("good"), QStringLiteral("engine")}));
    EXPECT_EQ(rawSql(target, {QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                             "OR name = 'audit'")}),
              QVariantList{});
    // The fixture never sets a version, which leaves the source at SQLite's default of 0. The 1
    // must therefore come from the import.
    EXPECT_EQ(rawSql(target, {QStringLiteral("PRAGMA user_version")}), QVariantList{1});
    // Qt reports the owner's rights also as those of the current user, hence four flags for read
    // and write. Equality rules out any right for the group or others.
    EXPECT_EQ(QFile::permissions(target),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // No file of this name may stay beside the target once the import is done.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".import")));
}

TEST(LegacyTemplateImport, AFileFailingTheChecksImportsNothing)
{
    TemplateSandbox sandbox;
    // Three stages of refusal: bytes that are no database, a group table with the wrong columns,
    // and a group table with the expected column names but no template table next to it.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QStringList statements;
    } cases[] = {
        {"noise", QByteArray("not sqlite ").repeated(500), {}},
        {"foreign shape", {}, {QStringLiteral("CREATE TABLE EquationTemplateGroup (id INTEGER, label TEXT)")}},
        {"no template table", {}, {QStringLiteral("CREATE TABLE EquationTemplateGroup (id INTEGER, name TEXT, mode INTEGER)")}},
    };
    for (const auto &c : cases) {
        const QString source = sandbox.home() + QStringLiteral("/legacy-%1.db").arg(QLatin1String(c.what));
        // A case without statements is written as raw bytes; the others become real SQLite files.
        // The case name is part of the file name, so no case adds to the file of another.
        if (c.statements.isEmpty())
            writeFile(source, c.bytes);
        else
            rawSql(source, c.statements);
        const QByteArray before = fileBytes(source);
        QString problem;
        EXPECT_FALSE(importLegacyTemplateDatabase(source, sandbox.englishFile(), &problem)) << c.what;
        EXPECT_FALSE(problem.isEmpty()) << c.what;
        // All cases share one target path, so a refused import must not leave even an empty file
        // there.
        EXPECT_FALSE(QFile::exists(sandbox.englishFile())) << c.what;
        EXPECT_EQ(fileBytes(source), before) << c.what;
    }
}
