/*
 * Runs EquationTemplateStore on real SQLite files, with a sandbox of its own for each test because
 * the store is a single shared instance. A test first puts the file it needs in place, or leaves
 * it missing, then calls restartStore() to make the store open it. Results are checked twice where
 * it matters: through the store's own lists, and in the file itself, by its bytes or by SQL run on
 * its path. The later tests cover which files are seeded, which are moved aside and which are left
 * alone.
 */
#include "TemplateTestSupport.h"

#include "templates/EquationTemplateStore.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

EquationTemplateStore &store()
{
    return EquationTemplateStore::instance();
}

// Keeps the order the store lists the groups in, so comparing with a list checks order as well as
// names.
QStringList groupNames(EquationEditorMode mode)
{
    QStringList names;
    for (const EquationTemplateGroupInfo &group : store().groups(mode))
        names << group.name;
    return names;
}

// The seeded names in listing order; in LaTeX mode the id is the position plus one. The engine
// mode has the same names under ids of its own, from 5.
const QStringList kEnglishGroups = {QStringLiteral("Elementary School"), QStringLiteral("Junior High School"),
                                    QStringLiteral("High School"), QStringLiteral("University")};

// Returns bare file names, so a caller has to put the folder in front to read one.
QStringList keptCorruptFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files);
}

} // namespace

TEST(EquationTemplateStore, FirstOpenCopiesTheSeedForTheOwnerOnlyAndListsItsGroups)
{
    TemplateSandbox sandbox;
    // The file must be missing at first, so that the open has to create it.
    ASSERT_FALSE(QFile::exists(sandbox.englishFile()));
    ASSERT_TRUE(sandbox.restartStore());
    EXPECT_TRUE(store().isReady());
    EXPECT_EQ(store().databasePath(), sandbox.englishFile());
    // On Unix, Qt reports the rights of a file's owner twice, as Owner and as User, when the
    // process runs as that owner. Equality, with no group or other flags, therefore means mode
    // 0600.
    EXPECT_EQ(QFile::permissions(sandbox.englishFile()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The header's text is 15 characters and a zero byte. The explicit length of 16 keeps that
    // zero in the comparison.
    EXPECT_EQ(fileBytes(sandbox.englishFile()).left(16), QByteArray("SQLite format 3\0", 16));

    const QList<EquationTemplateGroupInfo> latex = store().groups(EquationEditorMode::LaTeX);
    ASSERT_EQ(latex.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(latex.at(i).id, i + 1);
        EXPECT_EQ(latex.at(i).name, kEnglishGroups.at(i));
        // groups() gives the groups without their templates, which are fetched by group id with
        // templates().
        EXPECT_TRUE(latex.at(i).templates.isEmpty());
    }
    EXPECT_EQ(groupNames(EquationEditorMode::LaTeXEngine), kEnglishGroups);
    EXPECT_EQ(store().groups(EquationEditorMode::LaTeXEngine).first().id, 5);
    EXPECT_TRUE(store().groups(EquationEditorMode::Visual).isEmpty());
    EXPECT_EQ(rawSql(sandbox.englishFile(), {QStringLiteral("PRAGMA user_version")}), QVariantList{1});

    // A second open keeps the user's file as it is.
    ASSERT_GT(store().addGroup(QStringLiteral("Mine"), EquationEditorMode::Visual), 0);
    ASSERT_TRUE(sandbox.restartStore());
    // Had the seed been copied again, the Visual group would be gone, as the seed has none.
    EXPECT_EQ(groupNames(EquationEditorMode::Visual), QStringList{QStringLiteral("Mine")});
}

TEST(EquationTemplateStore, EntriesCarryLatexAndSummaryWorkedOutFromTheirData)
{
    TemplateSandbox sandbox;
    ASSERT_TRUE(sandbox.restartStore());
    const QList<EquationTemplateEntry> latex = store().templates(1);
    ASSERT_EQ(latex.size(), 22);
    // The iterator also serves as a position further down: its distance from the start picks the
    // same template in the engine group, which relies on both groups holding their templates in
    // the same order.
    const auto fraction = std::find_if(latex.begin(), latex.end(),
                                       [](const auto &e) { return e.name == QStringLiteral("Fraction addition"); });
    ASSERT_NE(fraction, latex.end());
    EXPECT_EQ(fraction->latex, QStringLiteral("\\frac{1}{2}+\\frac{1}{3}=\\frac{5}{6}"));
    // In the summary each \frac becomes the fraction slash U+2044 and the braces stay, so
    // \frac{1}{2} turns into the slash followed by {1}{2}.
    EXPECT_EQ(fraction->summary, QString(QChar(0x2044)) + QStringLiteral("{1}{2}+") + QChar(0x2044)
                                     + QStringLiteral("{1}{3}=") + QChar(0x2044) + QStringLiteral("{5}{6}"));
    EXPECT_FALSE(fraction->image.isEmpty());
    // Engine templates keep their LaTeX in the engine settings.
    const QList<EquationTemplateEntry> engine = store().templates(5);
    ASSERT_EQ(engine.size(), 22);
    EXPECT_EQ(engine.at(fraction - latex.begin()).latex, fraction->latex);
    // Ids that no group can have give an empty list.
    EXPECT_TRUE(store().templates(0).isEmpty());
    EXPECT_TRUE(store().templates(-3).isEmpty());

    // Data without any LaTeX: the name stands in as the summary.
    ASSERT_TRUE(store().addTemplate(QStringLiteral("Opaque"), QByteArray("png"), QByteArray("\x08\x04", 2), 1));
    // The template just added stands at the end of the group's list, after the 22 seeded ones.
    EXPECT_EQ(store().templates(1).last().latex, QString());
    EXPECT_EQ(store().templates(1).last().summary, QStringLiteral("Opaque"));
}

TEST(EquationTemplateStore, ModesMapToTheirColumnValuesBothWays)
{
    TemplateSandbox sandbox;
    ASSERT_TRUE(sandbox.restartStore());
    // The column does not hold the enum's own number: 1 is stored as 2 and 2 as 1, so a plain cast
    // would swap engine and Visual groups. Mode 3 is stored as 0 and so comes back as LaTeX.
    const struct
    {
        int mode;
        int column;
        EquationEditorMode listedAs;
    } cases[] = {
        {0, 0, EquationEditorMode::LaTeX},
        {1, 2, EquationEditorMode::LaTeXEngine},
        {2, 1, EquationEditorMode::Visual},
        {3, 0, EquationEditorMode::LaTeX},
    };
    for (const auto &c : cases) {
        const QString name = QStringLiteral("mode %1").arg(c.mode);
        const qint64 id = store().addGroup(name, EquationEditorMode(c.mode));
        ASSERT_GT(id, 0) << c.mode;
        // Read by SQL, because a mapping that was wrong the same way in both directions would go
        // unnoticed through the store.
        EXPECT_EQ(rawSql(sandbox.englishFile(),
                         {QStringLiteral("SELECT mode FROM EquationTemplateGroup WHERE id = %1").arg(id)}),
                  QVariantList{c.column})
            << c.mode;
        EXPECT_TRUE(groupNames(c.listedAs).contains(name)) << c.mode;
    }
    // A group moved to another mode by an update.
    const qint64 moved = store().addGroup(QStringLiteral("moving"), EquationEditorMode::LaTeX);
    // The outer blanks are cut off before the name is stored.
    ASSERT_TRUE(store().updateGroup(moved, QStringLiteral("  moved  "), EquationEditorMode::Visual));
    EXPECT_TRUE(groupNames(EquationEditorMode::Visual).contains(QStringLiteral("moved")));
}

TEST(EquationTemplateStore, RefusedWritesLeaveTheFileUntouched)
{
    TemplateSandbox sandbox;
    ASSERT_TRUE(sandbox.restartStore());
    const QByteArray png("png"), data("data");
    // Each case returns false for a refusal. addGroup() returns an id instead of a bool, so its
    // case compares with 0, the id that stands for failure.
    const struct
    {
        const char *what;
        std::function<bool()> write;
    } cases[] = {
        {"group of blanks", [] { return store().addGroup(QStringLiteral("   "), EquationEditorMode::LaTeX) != 0; }},
        {"update of group 0", [] { return store().updateGroup(0, QStringLiteral("x"), EquationEditorMode::LaTeX); }},
        {"update to blanks", [] { return store().updateGroup(1, QStringLiteral(" "), EquationEditorMode::LaTeX); }},
        {"delete of group -1", [] { return store().deleteGroup(-1); }},
        {"template in group 0", [&] { return store().addTemplate(QStringLiteral("t"), png, data, 0); }},
        {"template of blanks", [&] { return store().addTemplate(QStringLiteral("\t "), png, data, 1); }},
        {"template without data", [&] { return store().addTemplate(QStringLiteral("t"), png, {}, 1); }},
        {"template without image", [&] { return store().addTemplate(QStringLiteral("t"), {}, data, 1); }},
        {"update of template 0", [&] { return store().updateTemplate(0, QStringLiteral("t"), png, data, 1); }},
        {"update into group 0", [&] { return store().updateTemplate(1, QStringLiteral("t"), png, data, 0); }},
        {"update without image", [&] { return store().updateTemplate(1, QStringLiteral("t"), {}, data, 1); }},
        {"delete of template 0", [] { return store().deleteTemplate(0); }},
    };
    // Taken after the store has opened, so the seeding is not counted as a change.
    const QByteArray before = fileBytes(sandbox.englishFile());
    for (const auto &c : cases)
        EXPECT_FALSE(c.write()) << c.what;
    // Comparing bytes also catches a write that would leave the rows looking the same.
    EXPECT_EQ(fileBytes(sandbox.englishFile()), before);
}

TEST(EquationTemplateStore, WritesThatFailTwiceReportFailureAndTheStoreGoesOn)
{
    TemplateSandbox sandbox;
    ASSERT_TRUE(sandbox.restartStore());
    // The name is already in use in this mode, and the pair of mode and name is unique.
    EXPECT_EQ(store().addGroup(QStringLiteral("Elementary School"), EquationEditorMode::LaTeX), 0);
    // A name taken is the request's fault, not the file's: no reason to add.
    EXPECT_TRUE(store().lastWriteProblem().isEmpty()) << store().lastWriteProblem().toStdString();
    // In SQL, a delete or update that matches no row succeeds, so the store has to report the
    // unknown id as a failure itself.
    EXPECT_FALSE(store().deleteTemplate(999999));
    EXPECT_FALSE(store().updateGroup(999999, QStringLiteral("x"), EquationEditorMode::LaTeX));
    // After the failures the store must still be open on the same file, not closed or moved
    // elsewhere.
    EXPECT_TRUE(store().isReady());
    EXPECT_EQ(store().databasePath(), sandbox.englishFile());
    // The same name in another mode is a different group.
    EXPECT_GT(store().addGroup(QStringLiteral("Elementary School"), EquationEditorMode::Visual), 0);
}

TEST(EquationTemplateStore, DeletingAGroupTakesItsTemplatesAlsoAfterAReopen)
{
    TemplateSandbox sandbox;
    ASSERT_TRUE(sandbox.restartStore());
    // SQLite keeps foreign key enforcement per connection and not in the file, so a cascade that
    // rests on it has to be switched on again after each open.
    ASSERT_TRUE(store().reopen());
    // A lookup that re-opens a closed connection must keep the cascade too.
    QSqlDatabase::database(EquationTemplateStore::kConnectionName, false).close();
    // The close above went round the store, so this call meets a closed connection and has to open
    // it again before deleting.
    ASSERT_TRUE(store().deleteGroup(2));
    // Counted in the file, where rows left behind by a deleted group would still show.
    EXPECT_EQ(rawSql(sandbox.englishFile(),
                     {QStringLiteral("SELECT COUNT(*) FROM EquationTemplateTable WHERE groupId = 2")}),
              QVariantList{0});
    EXPECT_EQ(store().groups(EquationEditorMode::LaTeX).size(), 3);
}

TEST(EquationTemplateStore, NamesAreBoundNeverSpliced)
{
    TemplateSandbox sandbox;
    ASSERT_TRUE(sandbox.restartStore());
    // Spliced into a statement, the quote and bracket would end the value list, and the rest would
    // run as a DROP TABLE.
    const QString hostile = QStringLiteral("x'); DROP TABLE EquationTemplateGroup;--");
    const qint64 group = store().addGroup(hostile, EquationEditorMode::Visual);
    ASSERT_GT(group, 0);
    // The explicit lengths keep the zero bytes inside the data; without them each array would end
    // at its first zero.
    ASSERT_TRUE(store().addTemplate(hostile, QByteArray("\x89PNG\0'\"", 7), QByteArray("'\0;", 3), group));
    EXPECT_EQ(groupNames(EquationEditorMode::Visual), QStringList{hostile});
    const QList<EquationTemplateEntry> entries = store().templates(group);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().name, hostile);
    EXPECT_EQ(entries.first().image, QByteArray("\x89PNG\0'\"", 7));
    EXPECT_EQ(entries.first().data, QByteArray("'\0;", 3));
    // The four seeded groups are still listed, so the table was not dropped.
    EXPECT_EQ(store().groups(EquationEditorMode::LaTeX).size(), 4);
}

// Each block prepares a different file in its own sandbox. Taking the seed requires both tables to
// be empty, or the file to have no bytes; one leftover row or somebody else's table is enough to
// keep the file.
TEST(EquationTemplateStore, OnlyAnEmptyFileOfOurVersionTakesTheSeedAgain)
{
    const QString schema[] = {
        QStringLiteral("CREATE TABLE EquationTemplateGroup (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT "
                       "NULL,mode INTEGER NOT NULL,UNIQUE (mode, name))"),
        QStringLiteral("CREATE TABLE EquationTemplateTable (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT "
                       "NULL,image BLOB,data BLOB NOT NULL,groupId INTEGER NOT NULL)"),
    };
    {
        // Every group deleted: the seed comes back.
        TemplateSandbox sandbox;
        // Both tables exist without a row and the version is 1, the one the store itself writes.
        rawSql(sandbox.englishFile(), {schema[0], schema[1], QStringLiteral("PRAGMA user_version = 1")});
        ASSERT_TRUE(sandbox.restartStore());
        EXPECT_EQ(groupNames(EquationEditorMode::LaTeX), kEnglishGroups);
        // SQLite may roll a leftover journal back into the database beside it, which would damage
        // a file that has just been replaced.
        EXPECT_TRUE(QDir(sandbox.dataFolder()).entryList({QStringLiteral("*.db-journal")}).isEmpty());
    }
    {
        // A file of no bytes (a copy cut short) is seeded like a missing one.
        TemplateSandbox sandbox;
        writeFile(sandbox.englishFile(), {});
        ASSERT_TRUE(sandbox.restartStore());
        EXPECT_EQ(groupNames(EquationEditorMode::LaTeX), kEnglishGroups);
        // Seeding an empty file is a normal open, so nothing is reported.
        EXPECT_TRUE(store().takeOpenProblem().isEmpty());
    }
    {
        // Templates left without groups are the user's: the file stays.
        TemplateSandbox sandbox;
        // The row names group 7, which does not exist. The groups alone would make this file look
        // empty, so the templates have to be looked at too.
        rawSql(sandbox.englishFile(),
               {schema[0], schema[1], QStringLiteral("PRAGMA user_version = 1"),
                QStringLiteral("INSERT INTO EquationTemplateTable (name, data, groupId) VALUES ('kept', 'd', 7)")});
        ASSERT_TRUE(sandbox.restartStore());
        EXPECT_TRUE(store().groups(EquationEditorMode::LaTeX).isEmpty());
        EXPECT_EQ(rawSql(sandbox.englishFile(), {QStringLiteral("SELECT name FROM EquationTemplateTable")}),
                  QVariantList{QStringLiteral("kept")});
    }
    {
        // A file without our tables stays and gets them.
        TemplateSandbox sandbox;
        // No version is set, so the file has SQLite's default of 0; the last check of the block
        // expects the store to have raised it to 1.
        rawSql(sandbox.englishFile(), {QStringLiteral("CREATE TABLE notes (body TEXT)"),
                                       QStringLiteral("INSERT INTO notes VALUES ('mine')")});
        ASSERT_TRUE(sandbox.restartStore());
        // The file gets the tables but not the seed's groups.
        EXPECT_TRUE(store().groups(EquationEditorMode::LaTeX).isEmpty());
        EXPECT_GT(store().addGroup(QStringLiteral("g"), EquationEditorMode::LaTeX), 0);
        EXPECT_EQ(rawSql(sandbox.englishFile(), {QStringLiteral("SELECT body FROM notes")}),
                  QVariantList{QStringLiteral("mine")});
        EXPECT_EQ(rawSql(sandbox.englishFile(), {QStringLiteral("PRAGMA user_version")}), QVariantList{1});
    }
}

// Two outcomes are expected. Bytes that are no database are moved aside under a new name and the
// seed takes their place. A readable database that the store cannot use stays where it is, and the
// store remains closed.
TEST(EquationTemplateStore, BadFilesAreKeptAsTheyWere)
{
    // 39 characters repeated 200 times make 7800 bytes, far more than SQLite's 100-byte header, so
    // the file is not merely too short.
    const QByteArray noise = QByteArray("this is no database at all, only noise ").repeated(200);
    const struct
    {
        const char *what;
        std::function<void(const QString &path)> make;
        bool keptAside; // moved aside and replaced by the seed
    } cases[] = {
        {"random bytes", [&](const QString &path) { writeFile(path, noise); }, true},
        {"a newer schema version",
         [](const QString &path) {
             // Version 2 is one above what this store writes.
             rawSql(path, {QStringLiteral("CREATE TABLE EquationTemplateGroup (id INTEGER PRIMARY KEY, name TEXT, "
                                          "mode INTEGER, extra TEXT)"),
                           QStringLiteral("PRAGMA user_version = 2")});
         },
         false},
        {"a foreign table shape",
         [](const QString &path) {
             // The table has the store's name but lacks the name and mode columns. Unlike the
             // unrelated notes table above, it stands where the store's own table would have to
             // go.
             rawSql(path, {QStringLiteral("CREATE TABLE EquationTemplateGroup (id INTEGER PRIMARY KEY, title TEXT)"),
                           QStringLiteral("INSERT INTO EquationTemplateGroup (title) VALUES ('theirs')")});
         },
         false},
        {"a view in place of a table",
         [](const QString &path) {
             // The view offers the expected column names, so checking columns alone would accept
             // it.
             rawSql(path, {QStringLiteral("CREATE VIEW EquationTemplateTable AS SELECT 1 AS id, 'n' AS name, "
                                          "x'00' AS image, x'00' AS data, 1 AS groupId")});
         },
         false},
    };
    for (const auto &c : cases) {
        TemplateSandbox sandbox;
        c.make(sandbox.englishFile());
        const QByteArray original = fileBytes(sandbox.englishFile());
        // Catches a preparation that wrote nothing, which would turn the case into a first open.
        ASSERT_FALSE(original.isEmpty()) << c.what;
        const bool ready = sandbox.restartStore();
        const QString problem = store().takeOpenProblem();
        EXPECT_FALSE(problem.isEmpty()) << c.what;
        if (c.keptAside) {
            EXPECT_TRUE(ready) << c.what;
            const QStringList kept = keptCorruptFiles(sandbox.dataFolder());
            ASSERT_EQ(kept.size(), 1) << c.what;
            // Moved aside means kept byte for byte, and the message has to name the new file so
            // that the user can find it.
            EXPECT_EQ(fileBytes(sandbox.dataFolder() + QLatin1Char('/') + kept.first()), original) << c.what;
            EXPECT_TRUE(problem.contains(kept.first())) << c.what;
            EXPECT_EQ(groupNames(EquationEditorMode::LaTeX), kEnglishGroups) << c.what;
        } else {
            EXPECT_FALSE(ready) << c.what;
            EXPECT_FALSE(store().isReady()) << c.what;
            EXPECT_TRUE(keptCorruptFiles(sandbox.dataFolder()).isEmpty()) << c.what;
            EXPECT_EQ(fileBytes(sandbox.englishFile()), original) << c.what;
            EXPECT_TRUE(problem.contains(sandbox.englishFile())) << c.what;
            // A closed store refuses the write with 0, and the attempt must not touch the file
            // either.
            EXPECT_EQ(store().addGroup(QStringLiteral("g"), EquationEditorMode::LaTeX), 0) << c.what;
            EXPECT_EQ(fileBytes(sandbox.englishFile()), original) << c.what;
        }
        // Taking the problem clears it, so it is reported once: the call above received the text
        // and this one finds nothing.
        EXPECT_TRUE(store().takeOpenProblem().isEmpty()) << c.what;
    }
}

TEST(EquationTemplateStore, ResettingTheConnectionLeavesTheOtherLanguagesFileAlone)
{
    TemplateSandbox sandbox;
    // The other language's file is put in place beforehand, so that a reset reaching beyond the
    // open English file would show as changed bytes.
    writeFile(sandbox.chineseFile(), fileBytes(QStringLiteral(":/database/tarvequillo_zh_cn.db")));
    const QByteArray chinese = fileBytes(sandbox.chineseFile());
    ASSERT_FALSE(chinese.isEmpty());
    ASSERT_TRUE(sandbox.restartStore());
    ASSERT_GT(store().addGroup(QStringLiteral("after"), EquationEditorMode::LaTeX), 0);
    ASSERT_TRUE(store().resetConnection());
    // The group added before the reset is still listed, so the reset returned to the same file and
    // did not seed it again.
    EXPECT_TRUE(groupNames(EquationEditorMode::LaTeX).contains(QStringLiteral("after")));
    EXPECT_EQ(fileBytes(sandbox.chineseFile()), chinese);
}
