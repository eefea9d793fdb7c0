#include "office/ComCommandLine.h"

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
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    bool embedded = false;
    const int result = parseComCommandLine(int(args.size()), argv.data(), &embedded);
    return {result, embedded};
}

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
        int result;
        bool embedded;
    };
    const Case cases[] = {
        {{}, -1, false},
        {{"/RegServer"}, 0, false},
        {{"-regserver"}, 0, false},
        {{"--x=RegServer"}, 0, false},
        {{"/UnregServer"}, 0, false},
        {{"-UNREGSERVER"}, 0, false},
        {{"unregserver"}, 0, false},
        {{"/Embedding"}, -1, true},
        {{"-embedding"}, -1, true},
        {{"file.tex", "x-Embedding"}, -1, true},
        {{"/RegServer", "/UnregServer"}, 0, false},
        {{"notes.txt"}, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.embedded, c.embedded);
    }
    unsetenv("TARVEQUILLO_USER_HIVE");
    unsetenv("TARVEQUILLO_MACHINE_HIVE");
}

} // namespace
