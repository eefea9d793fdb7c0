// The container and the equation server as real processes: the container
// program starts its server through a sandbox registry and runtime folder.
// Here nobody works tarvequillo's editor windows (they open offscreen), so
// its edits stay open: with it the tests check who serves, how many servers
// run and what happens when one side goes away; a probe server that answers
// when told carries whole edits across the processes.
#include "ContainerTestSupport.h"
#include "ProcessTestSupport.h"
#include "platform/com/Com.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class OleContainerProcessTest : public ServerProcessFixture
{
protected:
    const char *gateVariable() const override { return "TQ_OLECONTAINER_PROCESS_TEST"; }
    const char *gateTest() const override { return "olecontainer_processes"; }
};

TEST_F(OleContainerProcessTest, TheContainerStartsTheServerASecondOneReusesItAndOpenEditsKeepItServing)
{
    registerServer();
    auto first = openContainer("first");
    ASSERT_EQ(serverPids().size(), 1u);
    auto second = openContainer("second");
    EXPECT_EQ(serverPids().size(), 1u);
    // Nothing comes back while the editors are open: the end of input ends each container.
    for (Child *c : {first.get(), second.get()}) {
        c->endInput();
        EXPECT_EQ(c->exitCode(), 3) << c->log();
        EXPECT_NE(c->log().find("-> Close OLECLOSE_NOSAVE = 0x00000000"), std::string::npos) << c->log();
    }
    EXPECT_FALSE(std::ifstream(path("first.docx")).good());
    // The containers left, but their editor windows are still open in the
    // server, and an open edit holds its object: the server serves on, and
    // the next container reaches the same server.
    auto third = openContainer("third");
    EXPECT_EQ(serverPids().size(), 1u);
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

TEST_F(OleContainerProcessTest, AContainerWhoseServerWasKilledEndsWithoutWaitingForItsInput)
{
    registerServer();
    auto container = openContainer("orphan");
    ASSERT_EQ(serverPids().size(), 1u);
    ::kill(serverPids().front(), SIGKILL);
    // Its input stays open: the container notices the loss by itself.
    EXPECT_EQ(container->exitCode(), 1) << container->log();
    EXPECT_NE(container->log().find("-> IsUpToDate = 0x80010108"), std::string::npos) << container->log();
    EXPECT_NE(container->log().find("tarvequillo-olecontainer: the server is gone (0x80010108); nothing written"),
              std::string::npos)
        << container->log();
    EXPECT_NE(container->log().find("-> Close OLECLOSE_NOSAVE = 0x80010108"), std::string::npos) << container->log();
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
