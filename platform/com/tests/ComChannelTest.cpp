// The channel between two real processes: this test and the peer program,
// started through a sandbox registry and runtime folder.
#include "platform/com/Com.h"
#include "platform/com/ComChannel.h"
#include "platform/com/ComChannelFolder.h"
#include "platform/com/ComMedium.h"
#include "platform/com/ComServerLaunch.h"
#include "platform/com/Kernel.h"
#include "platform/com/Messages.h"
#include "platform/gdi/Gdi.h"
#include "platform/registry/Registry.h"
#include "platform/storage/StructuredStorage.h"
#include "peer/ComChannelPeerClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Serves this thread's queue until done() holds or ten seconds pass.
template <class Done>
bool pumpUntil(Done done)
{
    // A condition that already holds returns without serving a single message.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // Sleeps 10 ms at most, because done() may depend on something that posts no message here,
        // such as the death of another process.
        pollfd p{messageQueueWakeupFd(), POLLIN, 0};
        ::poll(&p, 1, 10);
        // Undrained, the descriptor would stay readable and each later poll would return at once.
        messageQueueWakeupDrain();
    }
    return true;
}

// Base for test objects that live on the stack. The count starts at 1 for the test's own reference
// and Release never deletes, so a test can read refs after the server has let go; 1 then means
// that nobody else holds the object.
template <class Base, const IID &Iid>
struct Counted : Base {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == Iid) {
            *out = this;
            ++refs;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

// Counts the calls the server makes back to its client. The comma expressions raise the counter
// first and then return S_OK.
struct Site : Counted<IOleClientSite, IID_IOleClientSite> {
    int saves = 0, shows = 0;
    HRESULT SaveObject() override { return ++saves, S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, void **) override { return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer **) override { return E_NOINTERFACE; }
    HRESULT ShowObject() override { return ++shows, S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return S_OK; }
};

struct Sink : Counted<IAdviseSink, IID_IAdviseSink> {
    int viewChanges = 0;
    void OnDataChange(FORMATETC *, STGMEDIUM *) override {}
    void OnViewChange(DWORD, LONG) override { ++viewChanges; }
    void OnRename(void *) override {}
    void OnSave() override {}
    void OnClose() override {}
};

// Runs a shell command and returns its standard output. The status is the exit code, or -1 when
// the pipe could not be opened or the command was ended by a signal.
std::string run(const std::string &command, int *status = nullptr)
{
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    const int s = pipe ? ::pclose(pipe) : -1;
    if (status)
        *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

// Gives each test a registry and runtime folder of its own below a fresh temporary directory, so
// that no server or class of the user is touched. The servers met by create() are remembered and
// killed at the end.
class ComChannel : public ::testing::Test
{
protected:
    // The run folder gets mode 0700 because socketFolder() gives an empty path when others can
    // enter it, as the test with mode 0755 below shows.
    void SetUp() override
    {
        char pattern[] = "/tmp/tq-channel-XXXXXX";
        dir = ::mkdtemp(pattern);
        ::mkdir((dir + "/run").c_str(), 0700);
        ::setenv("TARVEQUILLO_USER_HIVE", (dir + "/user.reg").c_str(), 1);
        ::setenv("TARVEQUILLO_MACHINE_HIVE", (dir + "/machine.reg").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        // SIGKILL also ends a server that a failed test left stopped by SIGSTOP.
        for (pid_t pid : servers)
            ::kill(pid, SIGKILL);
        // The limit belongs to the process, not to the fixture: a test that shortened it would
        // pass it on to the next one.
        tq::com::channel::setCallTimeLimitMs(tq::com::channel::kDefaultCallTimeLimitMs);
        CoUninitialize();
        ::unsetenv("TARVEQUILLO_USER_HIVE");
        ::unsetenv("TARVEQUILLO_MACHINE_HIVE");
        ::unsetenv("XDG_RUNTIME_DIR");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    static void setString(const std::u16string &path, const std::u16string &name, const std::u16string &value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (u"Software\\Classes\\" + path).c_str(), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminating null: a value of 5 characters is
        // stored as (5 + 1) * 2 = 12 bytes.
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                       DWORD((value.size() + 1) * 2));
        RegCloseKey(key);
    }
    // The peer as the class's local server: the program path from
    // "ServerExecutable", its argument from the command line.
    void registerPeer(const std::string &program = TQ_CHANNEL_PEER)
    {
        const std::u16string key = u"CLSID\\" + guidString(kPeerClass) + u"\\LocalServer32";
        // The quotes keep a program path with blanks in one piece.
        setString(key, u"", u"\"" + toU16(program.c_str()) + u"\" serve");
        setString(key, u"ServerExecutable", toU16(program.c_str()));
    }
    // Creates an object through the registered server and asks it for the id of the process it
    // lives in. Each process id is stored once, so servers.size() tells how many different servers
    // the test has met. A failed creation is only recorded and gives null, so callers must check
    // the pointer.
    IOleObject *create()
    {
        IOleObject *object = nullptr;
        EXPECT_EQ(CoCreateInstance(kPeerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject,
                                   reinterpret_cast<void **>(&object)),
                  S_OK);
        if (object) {
            DWORD pid = 0;
            object->GetMiscStatus(kAskProcess, &pid);
            if (pid && std::find(servers.begin(), servers.end(), pid_t(pid)) == servers.end())
                servers.push_back(pid_t(pid));
        }
        return object;
    }
    // Questions to the peer travel as the aspect argument of GetMiscStatus and the answer comes
    // back as the status, so no interface of its own is needed.
    static DWORD ask(IOleObject *object, DWORD what)
    {
        DWORD value = 0;
        EXPECT_EQ(object->GetMiscStatus(what, &value), S_OK);
        return value;
    }
    // The server's socket is named after the class id. Tests use the path to talk to the server
    // directly or to put something else in its place.
    std::string socketPath() const { return dir + "/run/tarvequillo-com/" + u16ToUtf8(guidString(kPeerClass)) + ".sock"; }

    std::string dir;
    std::vector<pid_t> servers;
};

TEST_F(ComChannel, CreatesInAStartedServerAndCallsGoBothWays)
{
    registerPeer();
    IOleObject *object = create();
    ASSERT_TRUE(object);
    ASSERT_EQ(servers.size(), 1u);
    // A different process id shows that the object was not made in this process.
    EXPECT_NE(servers[0], ::getpid());
    CLSID clsid{};
    EXPECT_EQ(object->GetUserClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, kPeerClass);
    EXPECT_EQ(object->SetHostNames(u"Channel test", nullptr), S_OK);
    LPOLESTR type = nullptr;
    ASSERT_EQ(object->GetUserType(USERCLASSTYPE_FULL, &type), S_OK);
    // The host name went over as an argument of SetHostNames and returns inside a string the
    // server made, which the caller frees.
    EXPECT_EQ(std::u16string(type), u"Peer object for Channel test");
    CoTaskMemFree(type);

    // The server calls the site back while this side waits in DoVerb, and
    // tells the sink one-way.
    Site site;
    Sink sink;
    DWORD connection = 0;
    ASSERT_EQ(object->SetClientSite(&site), S_OK);
    ASSERT_EQ(object->Advise(&sink, &connection), S_OK);
    // The variable started at 0, so the 7 came back over the channel.
    EXPECT_EQ(connection, 7u);
    EXPECT_EQ(object->DoVerb(0, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(site.saves, 1);
    EXPECT_EQ(site.shows, 1);
    // A one-way call may arrive after DoVerb has returned, so it takes pumping; the site's calls
    // were answered before and could be checked at once.
    EXPECT_TRUE(pumpUntil([&] { return sink.viewChanges == 1; }));
    // The result of the server's own method reaches the caller unchanged.
    EXPECT_EQ(object->DoVerb(5, nullptr, nullptr, 0, nullptr, nullptr), kInvalidVerb);
    IOleClientSite *back = nullptr;
    ASSERT_EQ(object->GetClientSite(&back), S_OK);
    EXPECT_EQ(back, &site); // our own object comes back as itself
    // Gives back the reference from GetClientSite; otherwise site.refs could not fall to 1 below.
    back->Release();

    // Storage crosses: the server reads and writes streams of ours.
    IPersistStorage *persist = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void **>(&persist)), S_OK);
    IStorage *storage = nullptr;
    ASSERT_EQ(stgCreateOnMemory(&storage), S_OK);
    const std::string text = "x^2 + y^2";
    ASSERT_EQ(stgWriteStream(storage, u"Text", std::vector<uint8_t>(text.begin(), text.end())), S_OK);
    EXPECT_EQ(persist->Load(storage), S_OK);
    EXPECT_EQ(persist->Save(storage, TRUE), S_OK);
    std::vector<uint8_t> saved;
    ASSERT_TRUE(stgReadStream(storage, u"Text", saved));
    // The suffix is the server's work: it read "x^2 + y^2" in Load and wrote the longer text into
    // our storage in Save.
    EXPECT_EQ(std::string(saved.begin(), saved.end()), text + " saved");

    // Data crosses as global memory and as a metafile picture.
    IDataObject *data = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data)), S_OK);
    FORMATETC format{kTextFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    ASSERT_EQ(medium.tymed, TYMED_HGLOBAL);
    // The block is compared by its exact size, 9 bytes for this text, without relying on a
    // terminating null.
    EXPECT_EQ(std::string(static_cast<const char *>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal)), text);
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    format = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    ASSERT_EQ(medium.tymed, TYMED_MFPICT);
    // The block holds a second handle, hMF. Reading its bits shows that the metafile itself came
    // across and not just the structure around it.
    const auto *picture = static_cast<const METAFILEPICT *>(GlobalLock(medium.hMetaFilePict));
    EXPECT_EQ(picture->xExt, 2540);
    // Without a buffer the call returns the size needed; the second call fills the vector.
    std::vector<uint8_t> bits(GetMetaFileBitsEx(picture->hMF, 0, nullptr));
    ASSERT_FALSE(bits.empty());
    GetMetaFileBitsEx(picture->hMF, UINT(bits.size()), bits.data());
    // The formula must stand in the metafile's records as plain bytes.
    EXPECT_NE(std::string(bits.begin(), bits.end()).find(text), std::string::npos);
    GlobalUnlock(medium.hMetaFilePict);
    ReleaseStgMedium(&medium);
    // The same request for a format the peer does not supply must give its error, not a broken
    // medium.
    format.cfFormat = CF_ENHMETAFILE;
    EXPECT_EQ(data->GetData(&format, &medium), DV_E_FORMATETC);
    // Interfaces that stay in their process are not offered.
    void *view = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IViewObject2, &view), E_NOINTERFACE);

    data->Release();
    persist->Release();
    storage->Release();
    // The server must be told to drop the site and the sink before their counts can return to 1.
    EXPECT_EQ(object->SetClientSite(nullptr), S_OK);
    EXPECT_EQ(object->Unadvise(connection), S_OK);
    // The server gave back what it held of ours; we hold one object.
    EXPECT_TRUE(pumpUntil([&] { return site.refs == 1 && sink.refs == 1; }));
    EXPECT_EQ(ask(object, kAskLiveObjects), 1u);
    object->Release();
    EXPECT_TRUE(pumpUntil([] { return tq::com::channel::liveProxyCount() == 0; }));
}

// Ends the apartment while the server still holds a site and a sink, then goes on using the
// connection to show that it survived.
TEST_F(ComChannel, TheEndOfTheApartmentReleasesWhatTheServerStillHolds)
{
    registerPeer();
    IOleObject *object = create();
    ASSERT_TRUE(object);
    Site site;
    Sink sink;
    DWORD connection = 0;
    ASSERT_EQ(object->SetClientSite(&site), S_OK);
    ASSERT_EQ(object->Advise(&sink, &connection), S_OK);
    EXPECT_GT(site.refs, 1u);
    EXPECT_GT(sink.refs, 1u);
    // The server keeps both (an edit left open); the apartment's end lets go.
    CoUninitialize();
    // Read without pumping: the references must be gone by the time CoUninitialize returns.
    EXPECT_EQ(site.refs, 1u);
    EXPECT_EQ(sink.refs, 1u);
    EXPECT_EQ(tq::com::channel::liveExportCount(), 0u);
    // The server's calls back now fail as not connected, and its late
    // releases do not break the connection.
    EXPECT_EQ(object->DoVerb(0, nullptr, nullptr, 0, nullptr, nullptr), HRESULT(0x800401FDu));
    EXPECT_EQ(site.saves, 0);
    // Makes the server release a site that this side has already let go; the next call shows that
    // the connection still works.
    EXPECT_EQ(object->SetClientSite(nullptr), S_OK);
    CLSID clsid{};
    EXPECT_EQ(object->GetUserClassID(&clsid), S_OK);
    // TearDown calls CoUninitialize once more, so the one above needs a partner.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    object->Release();
    EXPECT_TRUE(pumpUntil([] { return tq::com::channel::liveProxyCount() == 0; }));
}

TEST_F(ComChannel, ASecondClientReusesTheServerAndAKilledClientsObjectsGo)
{
    registerPeer();
    IOleObject *object = create();
    ASSERT_TRUE(object);
    ASSERT_EQ(servers.size(), 1u);
    // A client in another process, killed while it holds an object.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // The child only redirects its output and starts the peer. If that fails it leaves with _exit,
    // so the test program's exit handlers do not run a second time in the copy.
    const pid_t client = ::fork();
    if (client == 0) {
        ::dup2(out[1], 1);
        ::execl(TQ_CHANNEL_PEER, TQ_CHANNEL_PEER, "client", nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // Our copy of the write end is closed by now, so fgets sees the end of the stream instead of
    // waiting for ever when the client ends without a line.
    FILE *peer = ::fdopen(out[0], "r");
    char line[128] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, peer));
    unsigned served = 0;
    ASSERT_EQ(std::sscanf(line, "ready %u", &served), 1) << line;
    // The client reports the process that serves it: the running server was reused and no second
    // one started.
    EXPECT_EQ(pid_t(served), servers[0]);
    // One object is ours and one the client's.
    EXPECT_EQ(ask(object, kAskLiveObjects), 2u);
    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
    std::fclose(peer);
    // The killed client sent no release. The server has to notice the closed connection, which
    // takes a moment, so the question is repeated until only our object is left.
    EXPECT_TRUE(pumpUntil([&] { return ask(object, kAskLiveObjects) == 1; }));
    object->Release();
}

TEST_F(ComChannel, CallsToAKilledServerFailDisconnected)
{
    registerPeer();
    IOleObject *object = create();
    ASSERT_TRUE(object);
    // The object named its server: without that, servers[0] reads past an
    // empty list and the signal goes anywhere.
    ASSERT_EQ(servers.size(), 1u);
    ::kill(servers[0], SIGKILL);
    // The signal takes effect a little later, so the first calls may still succeed; the test waits
    // for the lasting answer.
    EXPECT_TRUE(pumpUntil([&] {
        CLSID clsid{};
        return object->GetUserClassID(&clsid) == RPC_E_DISCONNECTED;
    }));
    SIZEL size{1, 1};
    EXPECT_EQ(object->SetExtent(DVASPECT_CONTENT, &size), RPC_E_DISCONNECTED);
    object->Release();
    // Checked without pumping: with the connection gone the proxy must end within Release itself.
    EXPECT_EQ(tq::com::channel::liveProxyCount(), 0u);
}

// A server that stops answering (here: stopped by a signal) does not hold
// its callers for ever: the call fails after the time limit, the connection
// ends, and once the server runs again it has let go of the caller's object.
TEST_F(ComChannel, CallsToAServerThatDoesNotAnswerFailAfterTheTimeLimit)
{
    registerPeer();
    IOleObject *object = create();
    ASSERT_TRUE(object);
    ASSERT_EQ(servers.size(), 1u);
    // Shortened only after creation, so that starting the server still has the default limit.
    tq::com::channel::setCallTimeLimitMs(1000);
    ::kill(servers[0], SIGSTOP);
    const auto started = std::chrono::steady_clock::now();
    CLSID clsid{};
    EXPECT_EQ(object->GetUserClassID(&clsid), RPC_E_TIMEOUT);
    const auto waited = std::chrono::steady_clock::now() - started;
    // The lower bound shows that the call did wait for the limit, the upper one that it did not
    // hang.
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    EXPECT_LT(waited, std::chrono::seconds(10));
    // Taken for gone: the next call does not wait again.
    SIZEL size{1, 1};
    EXPECT_EQ(object->SetExtent(DVASPECT_CONTENT, &size), RPC_E_DISCONNECTED);
    object->Release();
    EXPECT_EQ(tq::com::channel::liveProxyCount(), 0u);

    ::kill(servers[0], SIGCONT);
    // The server has only just been resumed, so the next creation gets the full limit again.
    tq::com::channel::setCallTimeLimitMs(tq::com::channel::kDefaultCallTimeLimitMs);
    IOleObject *again = create();
    ASSERT_TRUE(again);
    // create() adds only process ids it has not seen, so a size of 1 means that the old server
    // took the new object.
    EXPECT_EQ(servers.size(), 1u);
    // The first object's release could not be delivered while the server was stopped. A count of 1
    // shows that the server dropped it when the connection ended.
    EXPECT_TRUE(pumpUntil([&] { return ask(again, kAskLiveObjects) == 1; }));
    again->Release();
}

// Something listens on the class's socket but never answers: creating an
// object there ends with the time-out instead of hanging.
TEST_F(ComChannel, ASocketThatNeverAnswersEndsCreationWithATimeOut)
{
    // This program ends at once and would give CO_E_SERVER_EXEC_FAILURE, so the time-out below
    // shows that the listening socket was used.
    registerPeer("/bin/false");
    // The call also has the folder made: SetUp creates only its parent, and bind needs the folder
    // to exist.
    ASSERT_NE(tq::com::channel::socketFolder(), "");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath().c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // The kernel completes connections into the backlog without accept, so the client connects and
    // then waits for an answer that never comes.
    ASSERT_EQ(::listen(listener, 4), 0);
    tq::com::channel::setCallTimeLimitMs(1000);
    IUnknown *object = nullptr;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(CoCreateInstance(kPeerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&object)),
              RPC_E_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(object, nullptr);
    ::close(listener);
}

TEST_F(ComChannel, ServersThatCannotServeFailAtOnce)
{
    const struct {
        const char *program;
        HRESULT expected;
    } cases[] = {
        {nullptr, REGDB_E_CLASSNOTREG},           // not registered
        {"/bin/false", CO_E_SERVER_EXEC_FAILURE}, // ends without serving
        {"/nonexistent/server", CO_E_SERVER_EXEC_FAILURE},
        {"relative/server", CO_E_SERVER_EXEC_FAILURE},
    };
    // The order matters: entries stay in the test's registry, so the unregistered case has to run
    // before the first registerPeer.
    for (const auto &c : cases) {
        if (c.program)
            registerPeer(c.program);
        const auto started = std::chrono::steady_clock::now();
        IUnknown *object = nullptr;
        EXPECT_EQ(CoCreateInstance(kPeerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                   reinterpret_cast<void **>(&object)),
                  c.expected)
            << (c.program ? c.program : "unregistered");
        // A server that ends early or cannot be started must be noticed as such, not waited out.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

TEST_F(ComChannel, TheServerRefusesOtherUsersAndBrokenFrames)
{
    registerPeer();
    // Creating an object first has the server running and its socket in place for the raw
    // connections.
    IOleObject *object = create();
    ASSERT_TRUE(object);
    // In this mode the peer connects to the socket itself and sends one frame of the kind named
    // last. An answered frame prints the result as eight hex digits and exits with 0; the broken
    // ones are expected to print nothing and exit with 3.
    const std::string raw = std::string(TQ_CHANNEL_PEER) + " raw '" + socketPath() + "' ";
    const struct {
        const char *kind;
        int status;
        const char *reply;
    } cases[] = {
        {"valid", 0, "00000000\n"},
        {"unknownobject", 0, "800401fd\n"}, // ids are checked per connection
        {"oversize", 3, ""},
        {"badtype", 3, ""},
        {"truncatedcall", 3, ""},
    };
    for (const auto &c : cases) {
        int status = -1;
        EXPECT_EQ(run(raw + c.kind, &status), c.reply) << c.kind;
        EXPECT_EQ(status, c.status) << c.kind;
    }
    // Only root can switch to another user, so the part is skipped elsewhere.
    if (::getuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0) {
        // Let another user reach the socket: the peer check alone refuses it.
        for (const std::string &folder : {dir, dir + "/run", dir + "/run/tarvequillo-com"})
            ::chmod(folder.c_str(), 0711);
        ::chmod(socketPath().c_str(), 0777);
        int status = -1;
        run("setpriv --reuid=nobody --regid=nogroup --clear-groups " + raw + "valid", &status);
        EXPECT_EQ(status, 3);
        for (const std::string &folder : {dir, dir + "/run", dir + "/run/tarvequillo-com"})
            ::chmod(folder.c_str(), 0700);
    }
    // The server still serves.
    CLSID clsid{};
    // Sent over the connection made before the bad frames: refusing one client must not disturb
    // another.
    EXPECT_EQ(object->GetUserClassID(&clsid), S_OK);
    object->Release();
}

// Puts links and a wrong mode in the way of the socket and its folder, one at a time, and checks
// which error each gives.
TEST_F(ComChannel, TheSocketFolderMustBeTheUsersAlone)
{
    // Hides the helper run() within this test.
    const std::string run = dir + "/run";
    EXPECT_EQ(tq::com::channel::socketFolder(), run + "/tarvequillo-com");
    // A link in place of the class's socket is not followed, nor is the
    // program started.
    registerPeer();
    // The folder exists since the socketFolder() call above, so the link can take the socket's
    // name.
    ASSERT_EQ(::symlink("/tmp", socketPath().c_str()), 0);
    IUnknown *object = nullptr;
    EXPECT_EQ(CoCreateInstance(kPeerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&object)),
              E_ACCESSDENIED);
    ::unlink(socketPath().c_str());
    ::chmod(run.c_str(), 0755);
    // Being readable by others is enough for a refusal, even though nobody else could write there.
    EXPECT_EQ(tq::com::channel::socketFolder(), "");
    ::chmod(run.c_str(), 0700);
    // A planted link is not followed.
    ::rmdir((run + "/tarvequillo-com").c_str());
    ::mkdir((dir + "/elsewhere").c_str(), 0700);
    // The name is free only because the link in the socket's place was removed first: rmdir takes
    // nothing but an empty folder.
    ASSERT_EQ(::symlink((dir + "/elsewhere").c_str(), (run + "/tarvequillo-com").c_str()), 0);
    // The target is a 0700 folder of the same user, so the link alone is the reason.
    EXPECT_EQ(tq::com::channel::socketFolder(), "");
    // Without a usable folder the creation ends as a failed start, unlike the E_ACCESSDENIED for a
    // link in the socket's own place.
    EXPECT_EQ(CoCreateInstance(kPeerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&object)),
              CO_E_SERVER_EXEC_FAILURE);
}

TEST(ComServerCommand, ProgramAndArgumentsComeFromTheRegistryWithoutAShell)
{
    using tq::com::channel::splitCommandLine;
    // Quotes hold a path with a blank together, and two blanks in a row separate just once.
    EXPECT_EQ(splitCommandLine("\"/opt/a b/server\" -x  y"),
              (std::vector<std::string>{"/opt/a b/server", "-x", "y"}));
    // The semicolon and the tilde are ordinary characters here: nothing is split off as a second
    // command and no home folder is filled in.
    EXPECT_EQ(splitCommandLine("/bin/server;rm -rf ~"), (std::vector<std::string>{"/bin/server;rm", "-rf", "~"}));
    // Blanks alone give an empty list, not one empty program name.
    EXPECT_TRUE(splitCommandLine("  ").empty());
}

} // namespace
