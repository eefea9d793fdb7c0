/*
 * Runs the COM registration command line in child processes and checks what it leaves in two
 * registry hive files. The fixture hard-links the running test binary into a folder whose name has
 * a space. Each child is that binary, filtered to the one test that turns an environment variable
 * into an argument vector and exits with the command's result. Parent and child find the same
 * hives through two more environment variables, so the parent can read with registry calls what
 * the child wrote.
 */
#include "TqTestPaths.h"
#include "office/ComCommandLine.h"
#include "office/OleServerRegistration.h"
#include "platform/com/Com.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Child mode: the registration runs in a process of its own, started from a
// folder whose name has a space.
TEST(OleRegistrationChild, Run)
{
    // The variable is set by start() alone; in an ordinary run of the whole suite the test has to
    // skip, or its _exit would end every test after it.
    const char *args = std::getenv("TQ_OLE_CHILD_ARGS");
    if (!args)
        GTEST_SKIP() << "runs only as a child of the registration tests";
    // The first word fills the place of the program name. "/RegServer" gives two words, so argc is
    // 2. Splitting at white space means one argument cannot hold a space.
    std::vector<std::string> words{"tarvequillo"};
    std::istringstream in(args);
    for (std::string w; in >> w;)
        words.push_back(w);
    // These pointers go into the strings of words, so words must not grow or change from here on.
    std::vector<char *> argv;
    for (auto &w : words)
        argv.push_back(w.data());
    // The closing null is what C promises for argv, and it is not counted in the size passed on.
    argv.push_back(nullptr);
    // _exit makes the command's result the exit status at once, so gtest cannot replace it with
    // its own.
    _exit(parseComCommandLine(int(words.size()), argv.data(), nullptr));
}

class OleRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart; the removal clears what
        // an earlier process with the same id left.
        root = QStringLiteral(TQ_BINARY_DIR) + QStringLiteral("/office/ole-registration-") + QString::number(getpid());
        QDir(root).removeRecursively();
        const QString folder = root + QStringLiteral("/with space");
        ASSERT_TRUE(QDir().mkpath(folder));
        program = folder + QStringLiteral("/office tests");
        // The flag makes linkat follow /proc/self/exe to the binary itself. A symbolic link would
        // not do, since a child started through one sees the original path, without the space, as
        // its executable.
        ASSERT_EQ(::linkat(AT_FDCWD, "/proc/self/exe", AT_FDCWD, program.toUtf8().constData(), AT_SYMLINK_FOLLOW), 0)
            << strerror(errno);
        userHive = root + QStringLiteral("/user/user.reg");
        machineHive = root + QStringLiteral("/machine/machine.reg");
        setenv("TARVEQUILLO_USER_HIVE", userHive.toUtf8().constData(), 1);
        setenv("TARVEQUILLO_MACHINE_HIVE", machineHive.toUtf8().constData(), 1);
    }
    void TearDown() override
    {
        unsetenv("TARVEQUILLO_USER_HIVE");
        unsetenv("TARVEQUILLO_MACHINE_HIVE");
        QDir(root).removeRecursively();
    }
    // Returns without waiting, so that a test can have two children running together. The caller
    // owns the process.
    QProcess *start(const QString &args)
    {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TQ_OLE_CHILD_ARGS"), args);
        p->setProcessEnvironment(env);
        p->start(program, {QStringLiteral("--gtest_filter=OleRegistrationChild.Run")});
        return p;
    }
    int run(const QString &args)
    {
        std::unique_ptr<QProcess> p(start(args));
        p->waitForFinished(60000);
        return p->exitCode();
    }
    // A value that cannot be read comes back as "<missing>", which keeps it apart from one that is
    // present but empty.
    static std::u16string value(HKEY hkey, const std::u16string &path, const std::u16string &name = u"")
    {
        std::u16string out;
        return regReadString(hkey, path, name, out) ? out : u"<missing>";
    }
    static bool exists(HKEY hkey, const std::u16string &path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(hkey, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    QString root, program, userHive, machineHive;
};

// Relative to a classes root: it is used as it stands below HKEY_CLASSES_ROOT and needs
// Software\Classes in front below the user and machine keys.
const std::u16string kMain = u"CLSID\\{0002CE03-0000-0000-C000-000000000046}";

TEST_F(OleRegistrationTest, RegistersBothPassesWithThePathQuotedWhereItMustBe)
{
    ASSERT_EQ(run(QStringLiteral("/RegServer")), 0);
    const std::u16string path = program.toStdU16String();
    for (const auto &[hkey, prefix] : {std::pair{HKEY_CURRENT_USER, std::u16string(u"Software\\Classes\\")},
                                       std::pair{HKEY_LOCAL_MACHINE, std::u16string(u"Software\\Classes\\")}}) {
        // The default value is a command line, where the space in the folder would split an
        // unquoted path. ServerExecutable and DefaultIcon hold the bare path instead.
        EXPECT_EQ(value(hkey, prefix + kMain + u"\\LocalServer32"), u"\"" + path + u"\"");
        EXPECT_EQ(value(hkey, prefix + kMain + u"\\LocalServer32", u"ServerExecutable"), path);
        EXPECT_EQ(value(hkey, prefix + kMain + u"\\DefaultIcon"), path + u",0");
        EXPECT_EQ(value(hkey, prefix + kMain + u"\\ProgID"), u"Equation.DSMT5");
        EXPECT_EQ(value(hkey, prefix + u"Equation.3\\CLSID"), u"{0002CE03-0000-0000-C000-000000000046}");
        EXPECT_EQ(value(hkey, prefix + u"CLSID\\{B8E3F2A1-4C5D-4E8F-9B2A-3D6E7F8A9B0C}\\ProgID"),
                  u"Tarvequillo.Equation.1");
        EXPECT_EQ(value(hkey, prefix + u"Tarvequillo.Equation\\CurVer"), u"Tarvequillo.Equation.1");
        EXPECT_FALSE(exists(hkey, prefix + u"CLSID\\{C1D2E3F4-A5B6-4789-CD01-234567890ABC}\\ProgID"));
        EXPECT_FALSE(exists(hkey, prefix + u"CLSID\\{0002CE02-0000-0000-C000-000000000046}\\ProgID"));
        EXPECT_EQ(value(hkey, prefix + u"CLSID\\{0002CE03-0000-0000-C000-000000000056}\\Verb\\1"), u"&Open,0,2");
    }
    EXPECT_TRUE(exists(HKEY_CLASSES_ROOT,
                       kMain + u"\\Implemented Categories\\{40FC6ED3-2438-11CF-A3DB-080036F12502}"));
    // The registered verbs and user type as OLE reads them.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    LPOLESTR type = nullptr;
    ASSERT_EQ(OleRegGetUserType(CLSID_TarvequilloEquationOop, USERCLASSTYPE_SHORT, &type), S_OK);
    EXPECT_EQ(std::u16string(type), u"TarvequilloEquation");
    CoTaskMemFree(type);
    CoUninitialize();

    // Unregistering is partial: the main class goes from the user's hive and the merged view,
    // while Equation.3 and Tarvequillo.Equation.1 must stay.
    ASSERT_EQ(run(QStringLiteral("/UnregServer")), 0);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, u"Software\\Classes\\" + kMain));
    EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, kMain));
    EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, u"TarvequilloEquation.1"));
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, u"Equation.3\\CLSID"), u"{0002CE03-0000-0000-C000-000000000046}");
    EXPECT_TRUE(exists(HKEY_CLASSES_ROOT, u"Tarvequillo.Equation.1"));
}

TEST_F(OleRegistrationTest, AMachineHiveThatIsNotOursLeavesTheUsersRegistration)
{
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/machine")));
    // Giving the folder to another user needs privileges, and without them the test stops here.
    // The machine pass must then write no hive, yet the command still returns 0.
    ASSERT_EQ(::chown((root + QStringLiteral("/machine")).toUtf8().constData(), 54321, 54321), 0);
    EXPECT_EQ(run(QStringLiteral("-RegServer")), 0);
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, u"Software\\Classes\\" + kMain + u"\\LocalServer32"));
    EXPECT_FALSE(QFile::exists(machineHive));
}

TEST_F(OleRegistrationTest, AFailedUserPassFailsTheRegistration)
{
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/user")));
    QFile broken(userHive);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a hive\n");
    broken.close();
    // An unreadable user hive gives exit code 1 and must be left byte for byte as it was. The
    // lower-case switch is accepted like the others.
    EXPECT_EQ(run(QStringLiteral("/regserver")), 1);
    QFile again(userHive);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("not a hive\n"));
}

TEST_F(OleRegistrationTest, TwoRegistrationsAtOnceLoseNothing)
{
    // Both children are started before either is waited for, so their writes to the same hives can
    // overlap.
    std::unique_ptr<QProcess> a(start(QStringLiteral("/RegServer")));
    std::unique_ptr<QProcess> b(start(QStringLiteral("/RegServer")));
    ASSERT_TRUE(a->waitForFinished(60000) && b->waitForFinished(60000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    EXPECT_EQ(value(HKEY_CURRENT_USER, u"Software\\Classes\\Equation.DSMT4\\CLSID"),
              u"{0002CE03-0000-0000-C000-000000000046}");
    EXPECT_TRUE(exists(HKEY_CLASSES_ROOT, u"CLSID\\{0002CE03-0000-0000-C000-000000000056}\\AuxUserType\\3"));
}

} // namespace
