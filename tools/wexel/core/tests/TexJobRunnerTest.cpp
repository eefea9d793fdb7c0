#include "tools/wexel/core/TexJobRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace texjob;

TEST(TexJobRunner, LeftoversOfEndedProcessesAreRemovedOnly)
{
    // A pid that surely ended: a child we started and reaped.
    QProcess done;
    done.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(done.waitForFinished(10000));
    const qint64 deadPid = done.readAllStandardOutput().trimmed().toLongLong();
    ASSERT_GT(deadPid, 0);
    const QDir temp = QDir::temp();
    const QString dead = QStringLiteral("tarvequillo-texjob-%1-test").arg(deadPid);
    const QString live = QStringLiteral("tarvequillo-texjob-%1-test").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(temp.mkpath(dead + QStringLiteral("/sub")));
    ASSERT_TRUE(temp.mkpath(live));
    removeLeftoverFolders();
    EXPECT_FALSE(temp.exists(dead));
    EXPECT_TRUE(temp.exists(live));
    QDir(temp.filePath(live)).removeRecursively();
}

TEST(TexJobRunner, CancelStopsTheJob)
{
    std::atomic<bool> cancelled{true};
    Job job;
    job.document = "\\def\\x{\\x}\\x";
    job.cancelled = &cancelled;
    EXPECT_EQ(runTexJob(job).outcome, Outcome::Cancelled);
}
