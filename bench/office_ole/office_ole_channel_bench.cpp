// A call into another process and back (target: 1 ms). The server pumps its
// queue as the program does: a Qt loop woken by the queue's descriptor, with
// the 20 ms tick behind it.
#include "office/OleBridge.h"
#include "platform/com/Com.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Times one COM call between two processes made from this one program. main sets up a private
// folder and environment, then forks: the child registers a class factory under kBenchClass and
// runs a Qt event loop, while the parent asks for that class until it is registered. The interface
// it gets is kept in g_remote, which the benchmark calls, so the benchmarks may run only after
// that request has succeeded. At the end the parent stops the child and removes the folder.
constexpr CLSID kBenchClass{0x5A1E0C42, 0x7E11, 0x4C2B, {0x8D, 0x10, 0x42, 0x42, 0x0C, 0x4A, 0xBE, 0x01}};

class Factory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // The factory is a static object in serve(), so the counts are constants and Release() deletes
    // nothing.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown *, REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

int serve(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CoInitialize(nullptr);
    static Factory factory;
    DWORD cookie = 0;
    CoRegisterClassObject(kBenchClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    CoResumeClassObjects();
    startOleMessagePump(&app);
    return app.exec();
}

IClassFactory *g_remote = nullptr;

void CrossProcessCall(benchmark::State &state)
{
    for (auto _ : state)
        if (g_remote->LockServer(TRUE) != S_OK)
            state.SkipWithError("the call failed");
}
BENCHMARK(CrossProcessCall)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    char pattern[] = "/tmp/tq-channel-bench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    ::mkdir((dir + "/run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    ::setenv("TARVEQUILLO_USER_HIVE", (dir + "/user.reg").c_str(), 1);
    ::setenv("TARVEQUILLO_MACHINE_HIVE", (dir + "/machine.reg").c_str(), 1);
    // The server is this program's child, forked before any thread exists.
    const pid_t server = ::fork();
    if (server == 0)
        return serve(argc, argv);
    CoInitialize(nullptr);
    HRESULT hr = REGDB_E_CLASSNOTREG;
    // The child may not have registered yet. 2000 tries with 5 ms pauses allow about 10 s, and any
    // other error ends the loop at once.
    for (int i = 0; i < 2000 && hr == REGDB_E_CLASSNOTREG; ++i) {
        hr = CoGetClassObject(kBenchClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                              reinterpret_cast<void **>(&g_remote));
        if (hr == REGDB_E_CLASSNOTREG)
            ::usleep(5000);
    }
    int status = 1;
    if (SUCCEEDED(hr)) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // The interface is released while the server still runs; the signal to the child comes
        // afterwards.
        g_remote->Release();
        status = 0;
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    std::system(("rm -rf '" + dir + "'").c_str());
    return status;
}
