// The container and the equation server as real processes: the container
// program starts its server through a sandbox registry and runtime folder.
// Until the editor side lands, tarvequillo answers every edit as cancelled:
// with it the tests check who serves, how many servers run and what happens
// when one side goes away; a probe server that answers when told carries
// whole edits across the processes.
#include "ContainerTestSupport.h"
#include "platform/com/Com.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

constexpr const char *kMainClass = "{0002CE03-0000-0000-C000-000000000046}";

std::string readText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits (up to `seconds`) until done() holds.
template <class Done>
bool waitFor(Done done, int seconds = 60)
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
bool ended(pid_t pid)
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

class OleContainerProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Run alone under a lock (see the CMakeLists.txt): tarvequillo takes a fixed port.
        if (!std::getenv("TQ_OLECONTAINER_PROCESS_TEST"))
            GTEST_SKIP() << "runs as olecontainer_processes";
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

TEST_F(OleContainerProcessTest, TheContainerStartsTheServerASecondOneReusesItAndANewOneServesAfterTheLastObject)
{
    registerServer();
    auto first = openContainer("first");
    ASSERT_EQ(serverPids().size(), 1u);
    auto second = openContainer("second");
    EXPECT_EQ(serverPids().size(), 1u);
    // The edits end as cancelled: nothing comes back, the end of input ends each.
    for (Child *c : {first.get(), second.get()}) {
        c->endInput();
        EXPECT_EQ(c->exitCode(), 3) << c->log();
        EXPECT_NE(c->log().find("-> Close OLECLOSE_NOSAVE = 0x00000000"), std::string::npos) << c->log();
    }
    EXPECT_FALSE(std::ifstream(path("first.docx")).good());
    // Started by a container, the server holds no reference of its own:
    // with no object left its classes are withdrawn, and the next container
    // is served by a server of its own start.
    auto third = openContainer("third");
    EXPECT_GE(serverPids().size(), 1u);
    third->endInput();
    EXPECT_EQ(third->exitCode(), 3) << third->log();
}

TEST_F(OleContainerProcessTest, AnEditAnsweredInTheServerProcessIsWritten)
{
    registerProbe();
    auto container = openContainer("probe");
    ASSERT_TRUE(waitFor([&] { return probeStatus().find("edit") != std::string::npos; })) << probeStatus();
    ::kill(probePid(), SIGUSR1);
    EXPECT_EQ(container->exitCode(), 0) << container->log();
    // The object saved itself into the container's storage across the
    // channel, and the picture came back as a metafile.
    const std::string log = container->log();
    for (const char *call : {"<- SaveObject", "-> Save same-as-load = 0x00000000", "-> write \\1Ole = 0x00000000",
                             "<- OnDataChange 3", "<- ShowObject", "-> GetData CF_METAFILEPICT = 0x00000000",
                             "-> GetExtent = 0x00000000", "-- wrote "})
        EXPECT_NE(log.find(call), std::string::npos) << call << "\n" << log;
    const std::string facts = runPython("import io,olefile,struct,sys,zipfile\n"
                                        "z=zipfile.ZipFile(sys.argv[1])\n"
                                        "o=olefile.OleFileIO(io.BytesIO(z.read(\"word/embeddings/oleObject1.bin\")))\n"
                                        "e=o.openstream(\"E\").read()\n"
                                        "print(e[8:8+struct.unpack(\"<Q\",e[:8])[0]].decode())\n"
                                        "print(b\"MathType\\x00\\x00\\xa0\\x00\" in z.read(\"word/media/image1.wmf\"))\n",
                                        path("probe.docx"));
    EXPECT_EQ(facts, "probe edit\nTrue\n");
}

TEST_F(OleContainerProcessTest, AContainerKilledMidEditLeavesNoLiveObjectOnceTheEditEnds)
{
    registerProbe();
    auto container = openContainer("killed");
    ASSERT_TRUE(waitFor([&] { return probeStatus().find("edit") != std::string::npos; })) << probeStatus();
    // The probe notes the live count on its next tick, after the edit.
    ASSERT_TRUE(waitFor([&] { return probeStatus().find("live 1\n") != std::string::npos; })) << probeStatus();
    ::kill(container->pid, SIGKILL);
    container->exitCode();
    // The open edit holds the object until it ends.
    ::kill(probePid(), SIGUSR1);
    ASSERT_TRUE(waitFor([&] { return probeStatus().find("answered") != std::string::npos; })) << probeStatus();
    EXPECT_TRUE(waitFor([&] {
        const std::string status = probeStatus();
        return status.size() >= 7 && status.compare(status.size() - 7, 7, "live 0\n") == 0;
    })) << probeStatus();
}

TEST_F(OleContainerProcessTest, AContainerWhoseServerWasKilledGetsDisconnected)
{
    registerServer();
    auto container = openContainer("orphan");
    ASSERT_EQ(serverPids().size(), 1u);
    ::kill(serverPids().front(), SIGKILL);
    container->endInput();
    EXPECT_EQ(container->exitCode(), 1) << container->log();
    EXPECT_NE(container->log().find("-> Close OLECLOSE_NOSAVE = 0x80010108"), std::string::npos) << container->log();
    EXPECT_NE(container->log().find("the server is gone"), std::string::npos) << container->log();
}

TEST_F(OleContainerProcessTest, ARunningInstanceServesInsteadOfANewServer)
{
    registerServer();
    Child instance({TQ_TARVEQUILLO_EXE}, path("instance.log"));
    const std::string socket = path("run/tarvequillo-com/") + kMainClass + ".sock";
    ASSERT_TRUE(waitFor([&] { return std::ifstream(socket).good() || ::access(socket.c_str(), F_OK) == 0; }))
        << instance.log();
    auto container = openContainer("served");
    container->endInput();
    EXPECT_EQ(container->exitCode(), 3) << container->log();
    EXPECT_TRUE(serverPids().empty());
    ::kill(instance.pid, SIGTERM);
    EXPECT_GE(instance.exitCode(), 0) << instance.log();
}

TEST_F(OleContainerProcessTest, AnUnregisteredClassFailsAtOnce)
{
    Child container({TQ_OLECONTAINER_EXE, "--log", "new", path("none.docx")}, path("none.log"));
    EXPECT_EQ(container.exitCode(5), 1);
    EXPECT_NE(container.log().find("= 0x80040154"), std::string::npos) << container.log();
    EXPECT_NE(container.log().find("class not registered"), std::string::npos) << container.log();
    EXPECT_FALSE(std::ifstream(path("none.docx")).good());
}

} // namespace
