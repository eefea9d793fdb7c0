/*
 * Runs the process as a COM server from class registration to a delayed exit. initComServer
 * registers the class objects suspended, startComServer starts the shutdown thread and then lets
 * clients in, and stopComServer undoes both. Factory locks and edit requests are counted as
 * process references; the release that reaches 0 signals the shutdown thread, which posts WM_QUIT
 * to the main thread if the quiet period passes unused. Of the shared module state only the watch
 * pointer is guarded by the mutex, so init, start and stop belong on one thread.
 */
#include "office/OleServerModule.h"

#include "office/OleBridge.h"
#include "office/OleServerRegistration.h"
#include "office/TarvequilloEquationObject.h"
#include "platform/com/Com.h"
#include "platform/com/ComObjectBase.h"
#include "platform/com/Kernel.h"
#include "platform/com/Messages.h"
#include "platform/com/Sync.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// One run of the shutdown thread: its event and flags, shared by the thread
// and by whoever signals it, so that neither frees what the other still uses
// and a thread of an earlier start never reads a later start's event.
struct ShutdownWatch {
    HANDLE event = nullptr;
    std::atomic<bool> activity{false};
    std::atomic<bool> stopping{false};
    ~ShutdownWatch() { CloseHandle(event); }
};

// TarvequilloOleOopModule's state.
struct Module {
    DWORD mainThread = 0;
    // Releases on other threads (a vanished peer's objects) reach the watch too.
    std::mutex shutdownMutex;
    std::shared_ptr<ShutdownWatch> shutdown;
    std::vector<DWORD> aliasCookies;
    DWORD mainCookie = 0;
    bool initialized = false;
    bool started = false;
    bool holding = false;
};

// Never destroyed: the detached shutdown thread may still run while the
// process exits.
Module &module()
{
    static Module *m = new Module;
    return *m;
}

HRESULT createEquationObject(IUnknown *outer, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto *object = new (std::nothrow) TarvequilloEquationObject;
    if (!object)
        return E_OUTOFMEMORY;
    object->AddRef();
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

std::shared_ptr<ShutdownWatch> currentWatch()
{
    Module &m = module();
    std::lock_guard lock(m.shutdownMutex);
    // Callers get their own shared pointer, so the event stays open while they use it even if a
    // stop drops the module's.
    return m.shutdown;
}

void shutdownStep()
{
    if (const std::shared_ptr<ShutdownWatch> watch = currentWatch()) {
        watch->activity = true;
        SetEvent(watch->event);
    } else {
        // Without a watch there is no quiet period to wait for, so the quit is posted at once.
        PostThreadMessageW(module().mainThread, WM_QUIT, 0, 0);
    }
}

class StandardClassFactory final : public ComObjectBase<IClassFactory, IID_IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        return createEquationObject(outer, iid, out);
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            lockModule();
        else
            releaseModuleReference();
        return S_OK;
    }
};

// The quiet period after the last reference goes: a new reference or
// another release within it starts the wait over.
constexpr DWORD kShutdownTimeoutMs = 5000;

DWORD shutdownThread(void *parameter)
{
    Module &m = module();
    const std::unique_ptr<std::shared_ptr<ShutdownWatch>> handed(static_cast<std::shared_ptr<ShutdownWatch> *>(parameter));
    const std::shared_ptr<ShutdownWatch> watch = *handed;
    for (;;) {
        WaitForSingleObject(watch->event, INFINITE);
        DWORD wait = WAIT_OBJECT_0;
        while (!watch->stopping && wait == WAIT_OBJECT_0) {
            // The flag is cleared before each wait, so afterwards it tells of that wait alone. A
            // last release at 0 s and another at 3 s end the wait at about 8 s.
            watch->activity = false;
            wait = WaitForSingleObject(watch->event, kShutdownTimeoutMs);
        }
        if (watch->stopping)
            return 0;
        // lockModule sets the flag without signalling the event, so the wait still times out; this
        // test then sends the thread back to wait for the next release that reaches 0. The count
        // also catches references taken past lockModule, as holdServerProcess does.
        if (!watch->activity && comServerProcessCount() == 0)
            break;
    }
    // A stop that came first has taken the watch: its loop must not be quit.
    std::lock_guard lock(m.shutdownMutex);
    if (m.shutdown != watch || watch->stopping)
        return 0;
    // With the watch gone, a later release to 0 posts its own WM_QUIT in shutdownStep.
    m.shutdown.reset();
    PostThreadMessageW(m.mainThread, WM_QUIT, 0, 0);
    return 0;
}

void revokeAll()
{
    Module &m = module();
    for (DWORD cookie : m.aliasCookies)
        CoRevokeClassObject(cookie);
    m.aliasCookies.clear();
    if (m.mainCookie)
        CoRevokeClassObject(m.mainCookie);
    m.mainCookie = 0;
}

void endShutdownThread()
{
    Module &m = module();
    std::shared_ptr<ShutdownWatch> watch;
    {
        std::lock_guard lock(m.shutdownMutex);
        // Taking the watch under the lock settles the race with shutdownThread: whichever gets the
        // lock first decides whether WM_QUIT is posted.
        watch = std::move(m.shutdown);
        if (watch)
            watch->stopping = true;
    }
    // The thread ends without posting WM_QUIT.
    if (watch)
        SetEvent(watch->event);
}

} // namespace

HINSTANCE currentModuleHandle()
{
    static HMODULE handle = [] {
        HMODULE h = nullptr;
        // The lookup goes by an address in this code, so it also works from a library, and it
        // takes no module reference that would have to be freed.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&currentModuleHandle), &h);
        return h;
    }();
    return handle;
}

ULONG lockModule()
{
    // A reference taken during the quiet period keeps the server.
    if (const std::shared_ptr<ShutdownWatch> watch = currentWatch())
        watch->activity = true;
    return CoAddRefServerProcess();
}

ULONG releaseModuleReference()
{
    const ULONG count = CoReleaseServerProcess();
    if (count == 0)
        shutdownStep();
    return count;
}

HRESULT TarvequilloOleAliasClassFactory::CreateInstance(IUnknown *outer, REFIID iid, void **out)
{
    return createEquationObject(outer, iid, out);
}

HRESULT TarvequilloOleAliasClassFactory::LockServer(BOOL lock)
{
    if (lock)
        lockModule();
    else
        releaseModuleReference();
    return S_OK;
}

HRESULT registerComClassObjects()
{
    Module &m = module();
    auto *main = new StandardClassFactory;
    HRESULT hr = CoRegisterClassObject(CLSID_TarvequilloEquationOop, main, CLSCTX_LOCAL_SERVER,
                                       REGCLS_SUSPENDED | REGCLS_MULTIPLEUSE, &m.mainCookie);
    main->Release();
    if (FAILED(hr))
        return hr;
    auto *alias = new TarvequilloOleAliasClassFactory;
    for (const CLSID &clsid :
         {CLSID_TarvequilloEquation, CLSID_TarvequilloEquationExtra, CLSID_OlderEquation, CLSID_TarvequilloEquationOop56}) {
        alias->AddRef();
        DWORD cookie = 0;
        hr = CoRegisterClassObject(clsid, alias, CLSCTX_LOCAL_SERVER, REGCLS_SUSPENDED | REGCLS_MULTIPLEUSE, &cookie);
        if (FAILED(hr)) {
            // One release for this turn's reference and one for the reference held since creation;
            // cookies already stored are left for revokeAll.
            alias->Release();
            alias->Release();
            return hr;
        }
        // The table holds its own reference; the one taken for it goes.
        alias->Release();
        m.aliasCookies.push_back(cookie);
    }
    alias->Release();
    return S_OK;
}

bool initComServer()
{
    Module &m = module();
    if (m.initialized)
        return true;
    m.mainThread = GetCurrentThreadId();
    if (FAILED(CoInitialize(nullptr)))
        return false;
    const HRESULT ole = OleInitialize(nullptr);
    if (FAILED(ole) && ole != RPC_E_CHANGED_MODE) {
        CoUninitialize();
        return false;
    }
    // Created here so that the window belongs to the main thread and results are applied there.
    ensureOleAsyncWindow();
    if (FAILED(registerComClassObjects())) {
        revokeAll();
        OleUninitialize();
        CoUninitialize();
        return false;
    }
    m.initialized = true;
    return true;
}

bool startComServer()
{
    Module &m = module();
    if (!m.initialized)
        return false;
    if (m.started)
        return true;
    auto watch = std::make_shared<ShutdownWatch>();
    watch->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = nullptr;
    if (watch->event) {
        {
            std::lock_guard lock(m.shutdownMutex);
            // In place before the class objects are resumed, so that an early client's last
            // release finds a watch to signal.
            m.shutdown = watch;
        }
        // The thread gets its own shared pointer through the void parameter and frees the heap
        // copy; if no thread starts, nobody else would free it.
        auto *handed = new std::shared_ptr<ShutdownWatch>(watch);
        thread = CreateThread(nullptr, 0, shutdownThread, handed, 0, nullptr);
        if (!thread)
            delete handed;
    }
    if (!thread) {
        stopComServer();
        return false;
    }
    CloseHandle(thread);
    // The classes were registered suspended, so no client gets in before this call. A failure goes
    // through stopComServer, after which initComServer has to run again.
    if (FAILED(CoResumeClassObjects())) {
        stopComServer();
        return false;
    }
    m.started = true;
    return true;
}

void stopComServer()
{
    Module &m = module();
    if (!m.initialized)
        return;
    endShutdownThread();
    revokeAll();
    OleUninitialize();
    CoUninitialize();
    m.initialized = false;
    m.started = false;
}

void holdServerProcess()
{
    Module &m = module();
    // The flag makes repeated calls take one reference, so one releaseServerProcess balances them.
    if (!m.holding) {
        CoAddRefServerProcess();
        m.holding = true;
    }
}

void releaseServerProcess()
{
    Module &m = module();
    if (m.holding) {
        // Unlike releaseModuleReference, this does not start the shutdown even if the count
        // reaches 0.
        CoReleaseServerProcess();
        m.holding = false;
    }
}
