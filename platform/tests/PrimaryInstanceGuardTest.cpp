#include "platform/PrimaryInstanceGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Runs once at the next flock of this process, before the lock is taken: the
// moment between a start opening its lock file and locking it.
std::function<void()> g_beforeNextFlock;

int realFlock(int fd, int operation)
{
    return int(::syscall(SYS_flock, fd, operation));
}

} // namespace

// Every flock of the test program, Qt's included, passes through here.
extern "C" int flock(int fd, int operation) noexcept
{
    if (auto hook = std::exchange(g_beforeNextFlock, nullptr))
        hook();
    return realFlock(fd, operation);
}

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Each test gets its own runtime folder, as a fresh user session would.
class PrimaryInstanceGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override { PrimaryInstanceGuard::release(); }

    static void writeFile(const QString &path, const QByteArray &bytes, qint64 ageMs)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime);
    }

    QTemporaryDir runtime;
};

TEST_F(PrimaryInstanceGuardTest, PrimaryPublishesItsPidAndReleaseFreesTheGuard)
{
    const auto self = quint32(QCoreApplication::applicationPid());
    ASSERT_TRUE(PrimaryInstanceGuard::tryBecomePrimary());
    EXPECT_TRUE(QFile::exists(PrimaryInstanceGuard::lockFilePath()));
    EXPECT_EQ(PrimaryInstanceGuard::readPublishedPid(), self);
    // A second call in the primary changes nothing.
    EXPECT_TRUE(PrimaryInstanceGuard::tryBecomePrimary());

    PrimaryInstanceGuard::release();
    EXPECT_EQ(PrimaryInstanceGuard::readPublishedPid(), 0u);
    EXPECT_FALSE(QFile::exists(PrimaryInstanceGuard::lockFilePath()));
    EXPECT_TRUE(PrimaryInstanceGuard::tryBecomePrimary());
}

TEST_F(PrimaryInstanceGuardTest, LiveLockIsNeverTaken)
{
    // Another holder of the lock (a separate open file, as another process
    // would have), old enough to be probed.
    QLockFile other(PrimaryInstanceGuard::lockFilePath());
    ASSERT_TRUE(other.tryLock(0));
    QFile(PrimaryInstanceGuard::lockFilePath())
        .setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    EXPECT_FALSE(PrimaryInstanceGuard::tryBecomePrimary());
    other.unlock();
    EXPECT_TRUE(PrimaryInstanceGuard::tryBecomePrimary());
}

TEST_F(PrimaryInstanceGuardTest, LeftoverFilesOfACrashedInstanceDoNotBlock)
{
    // What a real lock of this process holds, with its pid swapped out.
    QByteArray real;
    {
        QLockFile probe(PrimaryInstanceGuard::lockFilePath());
        ASSERT_TRUE(probe.tryLock(0));
        QFile file(PrimaryInstanceGuard::lockFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        real = file.readAll();
    }
    const QByteArray rest = real.mid(real.indexOf('\n'));
    struct Case
    {
        const char *what;
        QByteArray lock;
        qint64 ageMs;
    };
    const Case cases[] = {
        {"dead pid", "2147483000" + rest, 0},
        {"pid reused by a live process", "1\n\n", 60000},
        {"truncated lock", "", 60000},
        {"garbage", "\x01\x02 not a lock\n", 60000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(PrimaryInstanceGuard::lockFilePath(), c.lock, c.ageMs);
        writeFile(PrimaryInstanceGuard::pidFilePath(), QByteArray("\x07\x00\x00\x00", 4), c.ageMs);
        EXPECT_TRUE(PrimaryInstanceGuard::tryBecomePrimary());
        EXPECT_EQ(PrimaryInstanceGuard::readPublishedPid(), quint32(QCoreApplication::applicationPid()));
        PrimaryInstanceGuard::release();
    }
}

TEST_F(PrimaryInstanceGuardTest, AFileReplacedBetweenOpenAndLockIsNotTaken)
{
    const QByteArray path = QFile::encodeName(PrimaryInstanceGuard::lockFilePath());
    writeFile(PrimaryInstanceGuard::lockFilePath(), {}, 60000);  // left by a crash
    // Another start takes the guard meanwhile: the leftover goes and its own
    // lock file, locked, takes its place.
    int other = -1;
    g_beforeNextFlock = [&] {
        ::unlink(path.constData());
        other = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        realFlock(other, LOCK_EX | LOCK_NB);
    };
    EXPECT_FALSE(PrimaryInstanceGuard::tryBecomePrimary());
    g_beforeNextFlock = nullptr;
    ASSERT_GE(other, 0);
    // The other start's file is still the one at the path.
    struct stat held{};
    struct stat atPath{};
    ASSERT_EQ(::fstat(other, &held), 0);
    ASSERT_EQ(::stat(path.constData(), &atPath), 0);
    EXPECT_EQ(atPath.st_ino, held.st_ino);
    ::close(other);
}

TEST_F(PrimaryInstanceGuardTest, AnyConnectionActivatesThePrimary)
{
    ASSERT_TRUE(PrimaryInstanceGuard::tryBecomePrimary());
    int activations = 0;
    PrimaryInstanceGuard::listen([&activations] { ++activations; });

    EXPECT_TRUE(PrimaryInstanceGuard::notifyPrimary());
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));

    // A connection that sends nothing activates as well.
    QLocalSocket silent;
    silent.connectToServer(PrimaryInstanceGuard::serverName());
    ASSERT_TRUE(silent.waitForConnected(3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 2; }, 5000));
    silent.disconnectFromServer();

    // After release nobody listens and the hand-over fails.
    PrimaryInstanceGuard::release();
    EXPECT_FALSE(PrimaryInstanceGuard::notifyPrimary());
    EXPECT_EQ(activations, 2);
}

} // namespace
