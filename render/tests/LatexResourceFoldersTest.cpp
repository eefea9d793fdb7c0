/*
 * Checks the search order of findLatexFolder on a real folder tree. The fixture builds the tree
 * below a temporary root, and one table-driven case sets or clears the variable before each lookup
 * and compares the folder found. The variable's name is the test's own, so the settings of the
 * real lookups play no part.
 */
#include "render/LatexResourceFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr const char *kVariable = "TQ_TEST_LATEX_FOLDER";

struct LatexResourceFoldersTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The candidates climb out of this folder with "..", which the file system resolves only
        // when the folder exists.
        QDir(root.path()).mkpath(QStringLiteral("exe"));
        QDir(root.path()).mkpath(QStringLiteral("resource/latex/resource"));
        QDir(root.path()).mkpath(QStringLiteral("env"));
        QDir(root.path()).mkpath(QStringLiteral("fallback"));
        QFile file(path("plain-file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests.
    void TearDown() override { ::unsetenv(kVariable); }
    QString path(const QString &relative) const { return QDir(root.path()).absoluteFilePath(relative); }

    QTemporaryDir root;
};

TEST_F(LatexResourceFoldersTest, VariableThenCandidatesThenFallback)
{
    // Only the second one exists, so a hit also proves that the search goes on after a miss.
    const QStringList candidates{QStringLiteral("/../Resources/latex/resource"),
                                 QStringLiteral("/../resource/latex/resource")};
    const QString exe = path(QStringLiteral("exe"));
    struct Case
    {
        const char *variable;  // relative to the root; null leaves it unset
        QStringList candidates;
        QString fallback;
        QString expected;  // relative to the root; empty: nothing found
    };
    const Case cases[] = {
        {"env", candidates, path("fallback"), QStringLiteral("env")},
        // A variable naming a file or nothing falls through to the candidates.
        {"plain-file", candidates, path("fallback"), QStringLiteral("resource/latex/resource")},
        {"missing", candidates, path("fallback"), QStringLiteral("resource/latex/resource")},
        {nullptr, {QStringLiteral("/../nothing")}, path("fallback"), QStringLiteral("fallback")},
        {nullptr, {QStringLiteral("/../nothing")}, path("missing"), QString()},
        {nullptr, {QStringLiteral("/../nothing")}, QString(), QString()},
    };
    for (const Case &c : cases) {
        if (c.variable)
            ::setenv(kVariable, path(QString::fromUtf8(c.variable)).toUtf8().constData(), 1);
        else
            ::unsetenv(kVariable);
        const QString found = findLatexFolder(kVariable, c.candidates, exe, c.fallback);
        // An empty expectation stays empty, since path() would turn it into the root folder.
        const QString expected = c.expected.isEmpty() ? QString() : QDir::cleanPath(path(c.expected));
        // Both sides are cleaned because a found path may still hold "..": "/r/exe/../resource"
        // and "/r/resource" must compare equal.
        EXPECT_EQ(QDir::cleanPath(found), expected) << (c.variable ? c.variable : "(unset)");
        if (!found.isEmpty()) {
            EXPECT_TRUE(QDir::isAbsolutePath(found));
        }
    }
}

} // namespace
