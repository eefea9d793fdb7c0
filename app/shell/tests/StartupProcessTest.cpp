#include "ui/tests/ProcessSandbox.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The real program in a sandbox, with its start-up log on stderr.
class Program
{
public:
    explicit Program(const ProcessSandbox &sandbox, QStringList args = {})
    {
        QProcessEnvironment env = sandbox.environment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarvequillo.startup.debug=true"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TQ_TARVEQUILLO_EXE), args);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Waits until the log holds the line `count` times.
    bool waitForLog(const QByteArray &line, int count = 1, int timeoutMs = 90000)
    {
        return QTest::qWaitFor([&] {
            process.waitForReadyRead(50);
            log += process.readAllStandardError();
            return log.count(line) >= count;
        }, timeoutMs);
    }

    QProcess process;
    QByteArray log;
};

// Runs the program where no display exists: building a QApplication there
// would abort the process, so a clean exit 0 shows that none was built.
int runWithoutDisplay(const ProcessSandbox &sandbox, const QStringList &args)
{
    QProcessEnvironment env = sandbox.environment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TQ_TARVEQUILLO_EXE), args);
    // Only a guard against a hang: an instrumented build on a loaded machine
    // has taken over 20 s just to load and relocate the program.
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
        return -100;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -200;
}

TEST(StartupProcess, SecondStartHandsOverAndACrashedPrimaryDoesNotBlock)
{
    ProcessSandbox sandbox;
    {
        Program primary(sandbox);
        ASSERT_TRUE(primary.waitForLog("main window created")) << primary.log.toStdString();

        EXPECT_EQ(runWithoutDisplay(sandbox, {}), 0);
        EXPECT_TRUE(primary.waitForLog("main window raised")) << primary.log.toStdString();
        EXPECT_EQ(primary.log.count("main window created"), 1);

        // A crash leaves the lock, pid file and socket behind.
        primary.process.kill();
        primary.process.waitForFinished(5000);
    }
    {
        Program next(sandbox);
        ASSERT_TRUE(next.waitForLog("main window created")) << next.log.toStdString();
        EXPECT_EQ(next.process.state(), QProcess::Running);

        // A termination signal runs the normal shutdown, which frees the guard.
        // processId() is 0 once the program is gone, and kill(0) reaches our
        // whole process group.
        const pid_t pid = pid_t(next.process.processId());
        ASSERT_GT(pid, 0);
        ::kill(pid, SIGTERM);
        ASSERT_TRUE(next.process.waitForFinished(90000));
        EXPECT_EQ(next.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(next.process.exitCode(), 0);
    }
    EXPECT_FALSE(QFile::exists(sandbox.runtimePath() + QStringLiteral("/TarvequilloPrimaryInstance.lock")));
}

TEST(StartupProcess, StartByAnOfficeProgramShowsNoWindowAndTakesNoPartInTheGuard)
{
    ProcessSandbox sandbox;
    Program embedded(sandbox, {QStringLiteral("-Embedding")});
    ASSERT_TRUE(embedded.waitForLog("embedded start-up")) << embedded.log.toStdString();

    // A normal start meanwhile becomes primary itself instead of handing over.
    Program normal(sandbox);
    ASSERT_TRUE(normal.waitForLog("main window created")) << normal.log.toStdString();
    EXPECT_EQ(normal.process.state(), QProcess::Running);
    EXPECT_EQ(embedded.process.state(), QProcess::Running);
    embedded.log += embedded.process.readAllStandardError();
    EXPECT_EQ(embedded.log.count("main window"), 0);
}

TEST(StartupProcess, RegistrationExitsBeforeAnyApplicationObject)
{
    ProcessSandbox sandbox;
    for (const char *arg : {"/RegServer", "-regserver", "/UnregServer", "-UnregServer"}) {
        SCOPED_TRACE(arg);
        EXPECT_EQ(runWithoutDisplay(sandbox, {QLatin1String(arg)}), 0);
    }
}

} // namespace
