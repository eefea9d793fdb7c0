/*
 * Checks the hive text format and the registry calls built on it. The RegistryHiveText tests work
 * on RegistryHive in memory and touch no files. The RegistrySandbox tests go through the Reg
 * functions, with both hives redirected by environment variables to a fresh temporary folder, and
 * look at the files directly where the contents on disk matter. The last one forks, and its
 * children inherit the redirection, so both write to the same user hive.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives each test its own pair of hives. The paths are kept as members so that tests can read,
// damage or change the owner of the files behind the API's back.
class RegistrySandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp() replaces the X's in place, so the pattern must be a writable array. The "user"
        // and "machine" subfolders are not created here, so the first write to a hive has to make
        // its folder.
        char pattern[] = "/tmp/tq-registry-XXXXXX";
        dir = mkdtemp(pattern);
        userHive = dir + "/user/user.reg";
        machineHive = dir + "/machine/machine.reg";
        setenv("TARVEQUILLO_USER_HIVE", userHive.c_str(), 1);
        setenv("TARVEQUILLO_MACHINE_HIVE", machineHive.c_str(), 1);
    }
    void TearDown() override
    {
        // The variables are process-wide; left set, they would point later tests at a deleted
        // folder.
        unsetenv("TARVEQUILLO_USER_HIVE");
        unsetenv("TARVEQUILLO_MACHINE_HIVE");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // A file that cannot be opened reads as an empty string.
    static std::string slurp(const std::string &path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Creates the key, with its parents, and stores one string, returning the first error so that
    // tests can expect a particular one. The size is in bytes and includes the terminator: "{X}"
    // is stored as 8 bytes.
    static LONG setString(HKEY root, const std::u16string &path, const std::u16string &name, const std::u16string &v)
    {
        HKEY key = nullptr;
        LONG r = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                                 nullptr);
        if (r != ERROR_SUCCESS)
            return r;
        r = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(v.c_str()),
                           DWORD((v.size() + 1) * 2));
        RegCloseKey(key);
        return r;
    }
    std::string dir, userHive, machineHive;
};

// Covers the value forms in one hive, including a folded hex line and a key without values.
TEST(RegistryHiveText, RoundTripsTypesAndEscapes)
{
    RegistryHive hive("HKEY_CURRENT_USER");
    const std::string text = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\A b\\{0002CE03-0000}]\n"
                             "@=\"Tarvequillo \\\"Equation\\\"\"\n"
                             "\"Path\"=\"C:\\\\x y\\\\z.exe\"\n"
                             "\"1\"=dword:00010091\n"
                             "\"bin\"=hex:01,ff,\\\n  00\n"
                             "\"multi\"=hex(7):61,00,00,00,00,00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Empty]\n\n";
    ASSERT_TRUE(hive.parse(text));
    // The path omits the root name and differs in case from the text, so this also tests the
    // case-insensitive lookup.
    const RegistryKey *key = hive.find({u"software", u"A B", u"{0002ce03-0000}"});
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->value(u""), nullptr);
    EXPECT_EQ(key->value(u"PATH")->type, REG_SZ);
    // dword:00010091 is stored with its low byte first.
    EXPECT_EQ(key->value(u"1")->data, (std::vector<BYTE>{0x91, 0x00, 0x01, 0x00}));
    EXPECT_EQ(key->value(u"bin")->data, (std::vector<BYTE>{0x01, 0xff, 0x00}));
    EXPECT_EQ(key->value(u"multi")->type, REG_MULTI_SZ);
    EXPECT_NE(hive.find({u"Software", u"Empty"}), nullptr);

    RegistryHive again("HKEY_CURRENT_USER");
    ASSERT_TRUE(again.parse(hive.serialize()));
    // Compares two serialized forms, not the input: serialize() writes the hex data on one line
    // and adds a section for the root, so its output differs from the text above.
    EXPECT_EQ(again.serialize(), hive.serialize());
}

// Each text after the first two has a correct header and one defect, so a failure points to a
// single check in parse(). The text is streamed into the message to show which case failed.
TEST(RegistryHiveText, RejectsMalformedFiles)
{
    for (const char *text : {"", "not a hive", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\X]\n",
                             "Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n",
                             "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"b\n",
                             "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:123456789\n",
                             "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:1g\n",
                             "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X\n"}) {
        RegistryHive hive("HKEY_CURRENT_USER");
        EXPECT_FALSE(hive.parse(text)) << text;
    }
}

// Only well-formed UTF-8 is read as such; anything else is one U+FFFD per
// byte dropped, so an overlong backslash or newline is never the real one.
TEST(RegistryHiveText, MalformedUtf8BecomesReplacementCharacters)
{
    const struct {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"a\xC3\xA9z", u"a\u00E9z"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u20AC\U0001F600"},
        {"\xC1\x9C", u"\uFFFD\uFFFD"},          // overlong backslash
        {"\xC0\x8A", u"\uFFFD\uFFFD"},          // overlong newline
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"}, // overlong slash
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xC3z", u"\uFFFDz"},                  // a lead byte without its continuation
        {"\xE2\x82", u"\uFFFD\uFFFD"},
        {"\xFF\x80", u"\uFFFD\uFFFD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8ToU16(c.in), c.out) << c.in;

    RegistryHive hive("HKEY_CURRENT_USER");
    // The literal is split because a hex escape takes in every hex digit after it: "\x9CB" would
    // be read as one escape, and so would "\x8AC".
    const std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A\xC1\x9C"
                             "B\xC0\x8A"
                             "C]\n@=dword:1\n";
    ASSERT_TRUE(hive.parse(text));
    // The key is still a single path part: the two overlong sequences became four replacement
    // characters, and neither split the path or the line.
    EXPECT_NE(hive.find({u"A\uFFFD\uFFFDB\uFFFD\uFFFDC"}), nullptr);
    RegistryHive again("HKEY_CURRENT_USER");
    ASSERT_TRUE(again.parse(hive.serialize()));
    EXPECT_EQ(again.serialize(), hive.serialize());
}

// Follows one key through its life: created, read through two roots, enumerated, refused deletion
// while it has a subkey, emptied and finally deleted. The order matters, since each step relies on
// the state left by the one before.
TEST_F(RegistrySandbox, ValuesAreReadBackCaseInsensitively)
{
    ASSERT_EQ(setString(HKEY_CURRENT_USER, u"Software\\Classes\\Foo.1\\CLSID", u"", u"{X}"), ERROR_SUCCESS);
    std::u16string out;
    EXPECT_TRUE(regReadString(HKEY_CURRENT_USER, u"SOFTWARE\\classes\\foo.1\\clsid", u"", out));
    EXPECT_EQ(out, u"{X}");
    // The classes view shows the user's classes.
    EXPECT_TRUE(regReadString(HKEY_CLASSES_ROOT, u"Foo.1\\CLSID", u"", out));

    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Classes\\Foo.1", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 2;
    BYTE small[2];
    DWORD type = 0;
    // Foo.1 exists only because CLSID was created below it, so its default value was not set.
    EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);
    WCHAR name[16];
    DWORD length = 16;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"CLSID");
    // The call writes the name's length back into this variable, so the capacity has to be set
    // again before the next call.
    length = 16;
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Classes\\Foo.1"), ERROR_KEY_HAS_CHILDREN);
    // With a null subkey the contents of the key go but the key itself stays, which is why the
    // RegDeleteKeyW below still finds it and now succeeds.
    EXPECT_EQ(RegDeleteTreeW(key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_FALSE(regReadString(HKEY_CURRENT_USER, u"Software\\Classes\\Foo.1\\CLSID", u"", out));
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Classes\\Foo.1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Classes\\Foo.1"), ERROR_FILE_NOT_FOUND);
}

// Writing through HKEY_CLASSES_ROOT lands under Software\Classes in the machine hive. A user entry
// of the same name then hides the machine's in the merged view, while reading HKEY_LOCAL_MACHINE
// still shows the machine's own.
TEST_F(RegistrySandbox, ClassesWriteTheMachineHiveAndReadTheUsersFirst)
{
    ASSERT_EQ(setString(HKEY_CLASSES_ROOT, u"Equation.3", u"", u"machine"), ERROR_SUCCESS);
    EXPECT_NE(slurp(machineHive).find("[HKEY_LOCAL_MACHINE\\Software\\Classes\\Equation.3]"), std::string::npos);
    std::u16string out;
    EXPECT_TRUE(regReadString(HKEY_CLASSES_ROOT, u"Equation.3", u"", out));
    EXPECT_EQ(out, u"machine");
    ASSERT_EQ(setString(HKEY_CURRENT_USER, u"Software\\Classes\\Equation.3", u"", u"user"), ERROR_SUCCESS);
    EXPECT_TRUE(regReadString(HKEY_CLASSES_ROOT, u"Equation.3", u"", out));
    EXPECT_EQ(out, u"user");
    EXPECT_TRUE(regReadString(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Equation.3", u"", out));
    EXPECT_EQ(out, u"machine");
}

// Giving the file to another account needs root privileges, so run as an ordinary user the test
// stops at the chown assertion.
TEST_F(RegistrySandbox, OnlyTheMachineHivesOwnerMayWriteIt)
{
    ASSERT_EQ(setString(HKEY_CLASSES_ROOT, u"A", u"", u"1"), ERROR_SUCCESS);
    // Another account owns it now (root passes every mode check).
    ASSERT_EQ(chown(machineHive.c_str(), 54321, 54321), 0);
    const std::string before = slurp(machineHive);
    EXPECT_EQ(setString(HKEY_CLASSES_ROOT, u"B", u"", u"2"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"A"), ERROR_ACCESS_DENIED);
    // Both the write and the delete must leave the file byte for byte as it was; reading remains
    // allowed.
    EXPECT_EQ(slurp(machineHive), before);
    std::u16string out;
    EXPECT_TRUE(regReadString(HKEY_CLASSES_ROOT, u"A", u"", out));
}

TEST_F(RegistrySandbox, AHiveThatDoesNotParseIsNeverOverwritten)
{
    ASSERT_EQ(setString(HKEY_CURRENT_USER, u"Software\\A", u"", u"1"), ERROR_SUCCESS);
    {
        std::ofstream out(userHive, std::ios::app);
        // The line lands after a section, so parse() takes it for a value line and refuses it for
        // starting with neither "@" nor a quote.
        out << "garbage line\n";
    }
    const std::string broken = slurp(userHive);
    EXPECT_EQ(setString(HKEY_CURRENT_USER, u"Software\\B", u"", u"2"), ERROR_BADDB);
    std::u16string out;
    // Software\A is still intact in the file, but one bad line makes the whole hive unreadable.
    EXPECT_FALSE(regReadString(HKEY_CURRENT_USER, u"Software\\A", u"", out));
    EXPECT_EQ(slurp(userHive), broken);
}

// Would show a lost update: if two writers read the same old hive, the later save would drop the
// other's value. The names differ by process and index, p0v0 to p1v39, so all 80 must be there at
// the end.
TEST_F(RegistrySandbox, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kWrites = 40;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = "p" + std::to_string(c) + "v" + std::to_string(i);
                // The children leave through _exit(), which skips the test framework's and the
                // fixture's cleanup; otherwise a child could delete the folder the other is still
                // using.
                if (setString(HKEY_CURRENT_USER, u"Software\\Race", toU16(name.c_str()), u"x") != ERROR_SUCCESS)
                    _exit(1);
            }
            _exit(0);
        }
    }
    // Both children must have ended before the hive is checked.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::u16string out;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i) {
            const std::string name = "p" + std::to_string(c) + "v" + std::to_string(i);
            EXPECT_TRUE(regReadString(HKEY_CURRENT_USER, u"Software\\Race", toU16(name.c_str()), out)) << name;
        }
}

} // namespace
