/*
 * Tests platform::ensurePrivateFolder, which hands back an empty string when the folder can be
 * used and an error text otherwise. The main test plants something different at the same path for
 * each case of a table, calls the function, compares the outcome and clears the path for the next
 * case. The other two tests cover a foreign owner, which needs root to set up, and a parent that
 * does not exist.
 */
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

TEST(PrivateFolder, OnlyARealFolderOfThisUserWithoutOthersAccessIsUsed)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString path = parent.filePath(QStringLiteral("runtime"));
    struct Case {
        const char *what;
        std::function<void()> plant; // what is at the path beforehand
        bool usable;
    };
    // The umask can strip bits from the mode given to mkdir, so the cases with open permissions
    // set theirs with chmod.
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"own 0700 folder", [&] { ::mkdir(native(path).constData(), 0700); }, true},
        {"own 0755 folder",
         [&] {
             ::mkdir(native(path).constData(), 0700);
             ::chmod(native(path).constData(), 0755);
         },
         false},
        {"own 0770 folder",
         [&] {
             ::mkdir(native(path).constData(), 0700);
             ::chmod(native(path).constData(), 0770);
         },
         false},
        {"link to an own 0700 folder",
         [&] {
             const QString target = parent.filePath(QStringLiteral("target"));
             ::mkdir(native(target).constData(), 0700);
             ASSERT_EQ(::symlink(native(target).constData(), native(path).constData()), 0);
         },
         false},
        {"dangling link",
         [&] { ASSERT_EQ(::symlink("/nonexistent/elsewhere", native(path).constData()), 0); }, false},
        {"file", [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         false},
    };
    // The unlink at the end removes a file or link and the rmdir a folder; whichever does not
    // apply just fails, and the next case finds the path free.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        const QString problem = platform::ensurePrivateFolder(path);
        EXPECT_EQ(problem.isEmpty(), c.usable) << problem.toStdString();
        if (c.usable) {
            // lstat does not follow links, so a link to a folder would not pass the S_ISDIR check.
            struct stat info{};
            ASSERT_EQ(::lstat(native(path).constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        } else {
            EXPECT_TRUE(problem.contains(path));
        }
        ::unlink(native(path).constData());
        ::rmdir(native(path).constData());
        ::rmdir(native(parent.filePath(QStringLiteral("target"))).constData());
    }
}

TEST(PrivateFolder, AFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("planted"));
    // The mode is the accepted 0700, so only the owner can cause the refusal.
    ASSERT_EQ(::mkdir(native(path).constData(), 0700), 0);
    ASSERT_EQ(::chown(native(path).constData(), 65534, 65534), 0);
    const QString problem = platform::ensurePrivateFolder(path);
    EXPECT_TRUE(problem.contains(QStringLiteral("another user"))) << problem.toStdString();
}

TEST(PrivateFolder, AMissingParentIsAClearError)
{
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("no/such/runtime"));
    const QString problem = platform::ensurePrivateFolder(path);
    EXPECT_FALSE(problem.isEmpty());
    // Missing parents must not be created on the way.
    EXPECT_FALSE(QDir(path).exists());
}

} // namespace
