/*
 * Runs jobs through runTexJob in the test process, without the service, and checks how they end,
 * what they can read and which folders are cleaned up. Tests that need a real compile begin with
 * TQ_REQUIRE_TEX_SANDBOX and are skipped where no sandbox starts. The last test instead puts a
 * failing bwrap in front of the real one, so it needs neither a sandbox nor TeX. ScopedEnv changes
 * the environment of the whole process, so each change must be undone before the next test runs.
 */
#include "tools/wexel/core/TexJobRunner.h"
#include "tools/wexel/testing/TexSandboxGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace texjob;

TEST(TexJobRunner, LeftoversOfEndedProcessesAreRemovedOnly)
{
    // A pid that surely ended: a child we started and reaped.
    QProcess done;
    done.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(done.waitForFinished(10000));
    const qint64 deadPid = done.readAllStandardOutput().trimmed().toLongLong();
    // Output that is no number parses to 0, so this also catches a shell that printed nothing.
    ASSERT_GT(deadPid, 0);
    const QDir temp = QDir::temp();
    // The two folder names differ only in the pid, so only the pid can decide which one goes.
    const QString dead = QStringLiteral("tarvequillo-texjob-%1-test").arg(deadPid);
    const QString live = QStringLiteral("tarvequillo-texjob-%1-test").arg(QCoreApplication::applicationPid());
    // The subfolder makes the ended process's folder non-empty: removing it has to be recursive.
    ASSERT_TRUE(temp.mkpath(dead + QStringLiteral("/sub")));
    ASSERT_TRUE(temp.mkpath(live));
    removeLeftoverFolders();
    EXPECT_FALSE(temp.exists(dead));
    EXPECT_TRUE(temp.exists(live));
    QDir(temp.filePath(live)).removeRecursively();
}

TEST(TexJobRunner, CancelStopsTheJob)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // The flag is set before the job starts, and the document is a macro that expands to itself
    // forever, so the job cannot end by finishing.
    std::atomic<bool> cancelled{true};
    Job job;
    job.document = "\\def\\x{\\x}\\x";
    job.cancelled = &cancelled;
    EXPECT_EQ(runTexJob(job).outcome, Outcome::Cancelled);
}

namespace {

// Sets an environment variable for one test.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // An unset variable and an empty one both read as an empty value; m_had tells them apart, so
    // an unset one is unset again.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as string literals do.
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(TexJobRunner, JobsReadNothingOutsideTheirFolder)
{
    TQ_REQUIRE_TEX_SANDBOX();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray marker = "Q7leaked";
    QFile secret(home.filePath(QStringLiteral("secret.tex")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    // The marker is wrapped in \errmessage so that TeX, on running the text, writes it to the log,
    // where the test looks.
    secret.write("\\errmessage{" + marker + "}");
    secret.close();
    const QByteArray path = secret.fileName().toUtf8();
    ScopedEnv homeVar("HOME", home.path().toUtf8());
    ScopedEnv folderVar("TQSECRETDIR", home.path().toUtf8());
    ScopedEnv valueVar("TQSECRETVALUE", "\\errmessage{" + marker + "}");

    const struct
    {
        Engine engine;
        QByteArray body;
    } cases[] = {
        {Engine::PdfLaTeX, "\\input{" + path + "}"},
        {Engine::PdfLaTeX, "\\input{\\string~/secret.tex}"},
        {Engine::PdfLaTeX, "\\input{\\string$TQSECRETDIR/secret}"},
        {Engine::PdfLaTeX, "\\newread\\r\\openin\\r=\\string~/secret.tex \\read\\r to\\x \\x"},
        {Engine::PdfLaTeX, "\\pdfcompresslevel=0\\immediate\\pdfobj stream file {" + path + "}\\pdfcatalog{/X \\the\\pdflastobj\\space 0 R}x"},
        {Engine::XeLaTeX, "\\input{\\string~/secret.tex}"},
        {Engine::LuaLaTeX, "\\directlua{local f = io.open('" + path + "') tex.print(f and f:read('a') or 'none')}"},
        {Engine::LuaLaTeX, "\\directlua{tex.print(os.getenv('TQSECRETVALUE') or 'none')}"},
    };
    for (const auto &c : cases) {
        Job job;
        job.engine = c.engine;
        job.timeLimit = std::chrono::milliseconds(120000);
        job.document = "\\documentclass{article}\\begin{document}" + c.body + "\\end{document}";
        const Result result = runTexJob(job);
        // Failed is also the outcome when no sandbox can be made, and then a missing marker would
        // prove nothing. An ordinary TeX error may pass, as a file that cannot be found causes
        // one.
        EXPECT_NE(result.outcome, Outcome::Failed) << c.body.constData() << ": " << result.message.toStdString();
        EXPECT_FALSE(result.log.contains(QLatin1String(marker))) << c.body.constData();
        // The PDF is searched as raw bytes. The \pdfobj case sets the compression level to 0, so
        // an embedded file would show up as plain text.
        EXPECT_FALSE(result.pdf.contains(marker)) << c.body.constData();
    }
}

TEST(TexJobRunner, WithoutASandboxNothingIsCompiled)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile fake(bin.filePath(QStringLiteral("bwrap")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\nexit 1\n");
    fake.close();
    fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The fake's folder comes first and the old PATH follows, so only bwrap is replaced and other
    // programs are still found.
    ScopedEnv path("PATH", bin.path().toUtf8() + ":" + qgetenv("PATH"));
    Job job;
    job.document = "\\documentclass{article}\\begin{document}x\\end{document}";
    const Result result = runTexJob(job);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message.toStdString(),
              "TeX runs only in a sandbox, and none can be made here (bwrap: No permissions to create new "
              "namespace); allow user namespaces to compile.");
    EXPECT_TRUE(result.pdf.isEmpty());
}
