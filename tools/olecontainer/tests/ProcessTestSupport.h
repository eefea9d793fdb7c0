#pragma once
// Programs of ours as child processes for the tests across processes: their
// input on a pipe, their output in a file, and waits on what they leave.

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "office/tests/OleTestSupport.h"
#include "platform/com/Com.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

extern char **environ;

inline std::string readText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits (up to `seconds`) until done() holds.
template <class Done>
inline bool waitFor(Done done, int seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A process that is gone or a zombie nobody reaped (it was another's child).
inline bool ended(pid_t pid)
{
    const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

// A program of ours with its input on a pipe and its output in a file.
struct Child {
    pid_t pid = -1;
    int input = -1;
    std::string output;
    int status = -1;

    Child(const std::vector<std::string> &args, const std::string &outputFile) : output(outputFile)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        input = fds[1];
    }
    ~Child()
    {
        endInput();
        if (pid > 0 && status < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    void endInput()
    {
        if (input >= 0)
            ::close(input), input = -1;
    }
    std::string log() const { return readText(output); }
    // The exit code once the program ended, -1 on a time-out or a signal.
    int exitCode(int seconds = 60)
    {
        const bool done = waitFor(
            [&] {
                int s = 0;
                if (::waitpid(pid, &s, WNOHANG) == pid)
                    status = s;
                return status >= 0;
            },
            seconds);
        return done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

inline constexpr const char *kMainClass = "{0002CE03-0000-0000-C000-000000000046}";

// A sandbox of registry hives, runtime folder and home for tests that run
// the container and its servers as processes.
class ServerProcessFixture : public ::testing::Test
{
protected:
    // Such a test runs alone, as its own ctest entry that sets this variable
    // under a lock (tarvequillo takes a fixed port): elsewhere it skips.
    virtual const char *gateVariable() const = 0;
    virtual const char *gateTest() const = 0;

    void SetUp() override
    {
        if (!std::getenv(gateVariable()))
            GTEST_SKIP() << "runs as " << gateTest();
        // The children's home too, so that no setting of the user's is touched.
        ::mkdir(path("home").c_str(), 0700);
        setenv("HOME", path("home").c_str(), 1);
    }
    void TearDown() override
    {
        // Servers this test started, however they were left.
        std::vector<pid_t> servers = serverPids();
        servers.push_back(probePid());
        for (pid_t pid : servers)
            if (pid > 0 && !ended(pid))
                ::kill(pid, SIGKILL);
        unsetenv("TQ_PROBE_STATUS");
        if (!home.empty())
            setenv("HOME", home.c_str(), 1);
    }
    std::string path(const std::string &name) const { return hives.dir + "/" + name; }

    // Registers tarvequillo, then points the main class at a script that
    // notes each start before it becomes tarvequillo -Embedding.
    void registerServer()
    {
        Child registration({TQ_TARVEQUILLO_EXE, "/RegServer"}, path("regserver.log"));
        ASSERT_EQ(registration.exitCode(), 0) << registration.log();
        const std::string script = path("server.sh");
        std::ofstream(script) << "#!/bin/sh\necho $$ >> '" << path("starts") << "'\nexec '" << TQ_TARVEQUILLO_EXE
                              << "' \"$@\"\n";
        ::chmod(script.c_str(), 0700);
        const std::u16string key = u"Software\\Classes\\CLSID\\" + utf8ToU16(kMainClass) + u"\\LocalServer32";
        HKEY server = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &server, nullptr),
                  ERROR_SUCCESS);
        const std::u16string value = utf8ToU16(script);
        for (const char16_t *name : {static_cast<const char16_t *>(nullptr), u"ServerExecutable"})
            RegSetValueExW(server, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                           DWORD((value.size() + 1) * sizeof(char16_t)));
        RegCloseKey(server);
    }
    // Registers the probe server, which answers an edit when told.
    void registerProbe()
    {
        Child registration({TQ_OLE_PROBE_EXE, "/RegServer"}, path("regprobe.log"));
        ASSERT_EQ(registration.exitCode(), 0) << registration.log();
        setenv("TQ_PROBE_STATUS", path("probe").c_str(), 1);
    }
    std::string probeStatus() const { return readText(path("probe")); }
    pid_t probePid() const
    {
        const std::string status = probeStatus();
        const size_t at = status.find("pid ");
        return at == std::string::npos ? -1 : pid_t(std::atoi(status.c_str() + at + 4));
    }
    std::vector<pid_t> serverPids() const
    {
        std::vector<pid_t> pids;
        std::istringstream in(readText(path("starts")));
        for (pid_t pid; in >> pid;)
            pids.push_back(pid);
        return pids;
    }
    // A container making a new document, once its object is open for editing.
    std::unique_ptr<Child> openContainer(const std::string &name)
    {
        auto child = std::make_unique<Child>(
            std::vector<std::string>{TQ_OLECONTAINER_EXE, "--log", "new", path(name + ".docx")}, path(name + ".log"));
        const bool opened = waitFor([&] {
            return child->log().find("-> DoVerb 0 = ") != std::string::npos || ended(child->pid);
        });
        EXPECT_TRUE(opened) << child->log();
        EXPECT_NE(child->log().find("-> DoVerb 0 = 0x00000000"), std::string::npos) << child->log();
        return child;
    }

    HiveSandbox hives;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
};

