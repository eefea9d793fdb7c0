/*
 * Runs parseComCommandLine() over a table of argument lists and checks its result, the embedding
 * flag and whether the equation class is registered afterwards. Each row first puts the registry
 * into a known state, using the real registration functions. Environment variables point both
 * hives into a temporary directory for the length of the test.
 */
#include "office/ComCommandLine.h"
#include "office/OleServerRegistration.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

#include <string>
#include <vector>

namespace {

struct Parsed
{
    int result;
    bool embedded;
};

Parsed parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "/opt/regserver/tarvequillo");
    // Holds pointers into the strings of `args`, so the program name is inserted before they are
    // collected and `args` is not changed afterwards.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // The closing null is not counted: argc comes from `args`, as in main().
    argv.push_back(nullptr);
    bool embedded = false;
    const int result = parseComCommandLine(int(args.size()), argv.data(), &embedded);
    return {result, embedded};
}

// A key that cannot be opened for whatever reason counts as not registered.
bool registered()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\{0002CE03-0000-0000-C000-000000000046}", 0,
                      KEY_READ, &key)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

enum class Effect { None, Registers, Removes };

// The registry afterwards is what counts: an unregistration that registers
// also exits with 0.
TEST(ComCommandLine, RecognisesRegistrationRemovalAndEmbedding)
{
    // Registration writes real hives: these live in a sandbox.
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    setenv("TARVEQUILLO_USER_HIVE", (sandbox.path() + QStringLiteral("/user.reg")).toUtf8().constData(), 1);
    setenv("TARVEQUILLO_MACHINE_HIVE", (sandbox.path() + QStringLiteral("/machine.reg")).toUtf8().constData(), 1);
    struct Case
    {
        std::vector<std::string> args;
        Effect effect;
        bool embedded;
    };
    // Case and prefix do not matter, but a file name such as myregserver.tex must not pass for a
    // switch. With both switches given, registration wins in either order.
    const Case cases[] = {
        {{}, Effect::None, false},
        {{"/RegServer"}, Effect::Registers, false},
        {{"-regserver"}, Effect::Registers, false},
        {{"--x=RegServer"}, Effect::Registers, false},
        {{"/UnregServer"}, Effect::Removes, false},
        {{"/UnRegServer"}, Effect::Removes, false},
        {{"-UnRegServer"}, Effect::Removes, false},
        {{"/Unregserver"}, Effect::Removes, false},
        {{"-UNREGSERVER"}, Effect::Removes, false},
        {{"unregserver"}, Effect::Removes, false},
        {{"/Embedding"}, Effect::None, true},
        {{"-embedding"}, Effect::None, true},
        {{"file.tex", "x-Embedding"}, Effect::None, true},
        {{"/RegServer", "/UnregServer"}, Effect::Registers, false},
        {{"/UnRegServer", "/RegServer"}, Effect::Registers, false},
        {{"notes.txt"}, Effect::None, false},
        {{"myregserver.tex"}, Effect::None, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        // Start from the state the switch would change.
        const bool before = c.effect == Effect::Removes;
        if (registered() != before) {
            ASSERT_EQ(before ? registerOleServer() : unregisterOleServer(), S_OK);
        }
        ASSERT_EQ(registered(), before);
        const Parsed p = parse(c.args);
        // -1 means no registration switch was found; 0 is the exit code after one was carried out.
        EXPECT_EQ(p.result, c.effect == Effect::None ? -1 : 0);
        EXPECT_EQ(p.embedded, c.embedded);
        EXPECT_EQ(registered(), c.effect == Effect::Registers);
    }
    unsetenv("TARVEQUILLO_USER_HIVE");
    unsetenv("TARVEQUILLO_MACHINE_HIVE");
}

} // namespace
