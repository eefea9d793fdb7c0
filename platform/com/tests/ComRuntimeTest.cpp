/*
 * Checks the COM runtime, the message queues and the events and threads within a single process.
 * The COM tests run in a sandbox with registry files of their own, where class objects are
 * registered, suspended and revoked, and registry entries are written and read back through the
 * lookup functions. The message and event tests need no sandbox; each starts a second thread to
 * show which side waits for the other.
 */
#include "platform/com/Com.h"
#include "platform/com/Messages.h"
#include "platform/com/Sync.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr CLSID kClass{0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

// Its owner is the test, so Release only counts and never deletes.
struct Counted : IUnknown {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

// Hands out the same member object for each creation, so a test can compare addresses to see
// whether it got the object itself or something in between. Its own count shows whether the
// runtime still holds the factory.
struct Factory : IClassFactory {
    ULONG refs = 1;
    Counted made;
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return made.QueryInterface(iid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// Points the registry and the runtime folder at a temporary directory for each test. The variables
// are cleared only after CoUninitialize, so the runtime also shuts down inside the sandbox.
class ComSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tq-com-XXXXXX";
        dir = mkdtemp(pattern);
        setenv("TARVEQUILLO_USER_HIVE", (dir + "/user.reg").c_str(), 1);
        setenv("TARVEQUILLO_MACHINE_HIVE", (dir + "/machine.reg").c_str(), 1);
        // Classes this process serves are published here, not beside the user's.
        mkdir((dir + "/run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        CoUninitialize();
        unsetenv("TARVEQUILLO_USER_HIVE");
        unsetenv("TARVEQUILLO_MACHINE_HIVE");
        unsetenv("XDG_RUNTIME_DIR");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // An empty name writes the key's default value, which is where class names and program ids are
    // looked up.
    static void setString(const std::u16string &path, const std::u16string &v, const std::u16string &name = u"")
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (u"Software\\Classes\\" + path).c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(v.c_str()),
                       DWORD((v.size() + 1) * 2));
        RegCloseKey(key);
    }
    std::string dir;
};

TEST_F(ComSandbox, ClassObjectsServeOnlyWhileResumedAndTheServerIsHeld)
{
    // SetUp has already chosen the apartment model for this thread, and a different one is
    // refused. The failed call needs no CoUninitialize.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    Factory factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED,
                                    &cookie),
              S_OK);
    IUnknown *object = nullptr;
    // Suspended and not in the registry: not registered.
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void **>(&object)),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(CoResumeClassObjects(), S_OK);
    ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void **>(&object)),
              S_OK);
    EXPECT_EQ(object, static_cast<IUnknown *>(&factory.made));  // in one process: the object itself
    object->Release();
    // The runtime passes the outer object on to the factory, which refuses it.
    EXPECT_EQ(CoCreateInstance(kClass, &factory.made, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&object)),
              CLASS_E_NOAGGREGATION);

    EXPECT_EQ(CoAddRefServerProcess(), 1u);
    EXPECT_EQ(CoReleaseServerProcess(), 0u);
    // At 0 the class objects are suspended again.
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void **>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // The cookie ends with the first revocation.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    // Back to the test's own reference: revoking gave up the one the registration held.
    EXPECT_EQ(factory.refs, 1u);
}

TEST_F(ComSandbox, GuidStringsAndRegistryLookups)
{
    WCHAR text[CHARS_IN_GUID];
    ASSERT_EQ(StringFromGUID2(kClass, text, CHARS_IN_GUID), CHARS_IN_GUID);
    // Numbers are padded with zeros, 0x1 to 0001, and the eight bytes are split after the second:
    // 0102, then 030405060708.
    EXPECT_EQ(std::u16string(text), u"{12345678-0001-0002-0102-030405060708}");
    // One character short is refused with 0, as the terminating null needs its place too.
    EXPECT_EQ(StringFromGUID2(kClass, text, CHARS_IN_GUID - 1), 0);
    CLSID back{};
    ASSERT_EQ(CLSIDFromString(u"{12345678-0001-0002-0102-030405060708}", &back), S_OK);
    EXPECT_EQ(back, kClass);
    // The G is not a hex digit.
    EXPECT_EQ(CLSIDFromString(u"{1234567G-0001-0002-0102-030405060708}", &back), CO_E_CLASSSTRING);

    const std::u16string key = u"CLSID\\" + guidString(kClass);
    LPOLESTR type = nullptr;
    EXPECT_EQ(OleRegGetUserType(kClass, USERCLASSTYPE_FULL, &type), REGDB_E_CLASSNOTREG);
    setString(key, u"Sample Object");
    setString(key + u"\\AuxUserType\\2", u"Sample");
    // Written with verb 1 before verb 0, so that the enumeration below has to sort by number. The
    // last field gives the attributes, 2 in both entries.
    setString(key + u"\\Verb\\1", u"&Open,0,2");
    setString(key + u"\\Verb\\0", u"&Edit,0,2");
    setString(u"Sample.1\\CLSID", guidString(kClass));
    HKEY misc = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (u"Software\\Classes\\" + key + u"\\MiscStatus").c_str(), 0, nullptr,
                              0, KEY_WRITE, nullptr, &misc, nullptr),
              ERROR_SUCCESS);
    const DWORD status = 0x10091;
    // The value is named after the aspect: DVASPECT_CONTENT is 1.
    RegSetValueExW(misc, u"1", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&status), 4);
    RegCloseKey(misc);

    ASSERT_EQ(OleRegGetUserType(kClass, USERCLASSTYPE_SHORT, &type), S_OK);
    EXPECT_EQ(std::u16string(type), u"Sample");
    CoTaskMemFree(type);
    // Only the short name, number 2, was registered under AuxUserType, so the application name
    // falls back to the class's main name.
    ASSERT_EQ(OleRegGetUserType(kClass, USERCLASSTYPE_APPNAME, &type), S_OK);
    EXPECT_EQ(std::u16string(type), u"Sample Object");
    CoTaskMemFree(type);
    DWORD got = 0;
    EXPECT_EQ(OleRegGetMiscStatus(kClass, DVASPECT_CONTENT, &got), S_OK);
    EXPECT_EQ(got, 0x10091u);
    // Registered as "Sample.1": program ids are found without regard to case.
    ASSERT_EQ(CLSIDFromProgID(u"sample.1", &back), S_OK);
    EXPECT_EQ(back, kClass);

    IEnumOLEVERB *verbs = nullptr;
    ASSERT_EQ(OleRegEnumVerbs(kClass, &verbs), S_OK);
    OLEVERB verb[3];
    ULONG fetched = 0;
    // Three were asked for and two exist, which gives S_FALSE with fetched telling how many
    // entries are filled.
    EXPECT_EQ(verbs->Next(3, verb, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(verb[0].lVerb, 0);
    EXPECT_EQ(std::u16string(verb[0].lpszVerbName), u"&Edit");
    EXPECT_EQ(verb[1].lVerb, 1);
    EXPECT_EQ(verb[1].grfAttribs, 2u);
    // The names were allocated for the caller, so they are freed one by one; only the first two
    // entries were written.
    for (ULONG i = 0; i < fetched; ++i)
        CoTaskMemFree(verb[i].lpszVerbName);
    verbs->Release();
}

// Answers one message with the sum of its parameters, so a test can tell that both arrived and
// that the result came back.
LRESULT CALLBACK_proc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1)
        return LRESULT(wParam + WPARAM(lParam));
    return 0;
}

TEST(ComMessages, SentMessagesRunOnTheWindowsThreadAndQuitComesLast)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = CALLBACK_proc;
    wc.lpszClassName = u"TqTestWindow";
    RegisterClassW(&wc);
    // Window class names, too, match without regard to case.
    HWND window = CreateWindowExW(0, u"tqtestwindow", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    // Within one thread the procedure runs directly, without pumping: 2 + 3 = 5.
    EXPECT_EQ(SendMessageW(window, WM_USER + 1, 2, 3), 5);

    std::atomic<LRESULT> fromThread{0};
    std::thread other([&] { fromThread = SendMessageW(window, WM_USER + 1, 40, 2); });
    // The sender waits until this thread pumps.
    MSG msg{};
    // Zero stands for no answer yet, which works because the expected result is 40 + 2 = 42.
    // Joining before this loop would never end, as the sender waits for the pump.
    while (fromThread == 0)
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    other.join();
    EXPECT_EQ(fromThread, 42);

    // Posted first, yet delivered last: the quit message is held back until the queue has no
    // posted message left.
    PostQuitMessage(0);
    PostMessageW(window, WM_USER + 2, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // The quit message is handed out once.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(DestroyWindow(window));
    // A live window would answer 1 + 1 = 2, so 0 shows that the procedure no longer runs.
    EXPECT_EQ(SendMessageW(window, WM_USER + 1, 1, 1), 0);
}

TEST(ComSync, AutoResetEventWakesOneWaitAndThreadsSignalWhenDone)
{
    // The first FALSE asks for auto-reset, the second for an event that starts unsignalled.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    // The start routine is a plain function pointer, so the lambda cannot capture and gets the
    // event as its parameter.
    HANDLE thread = CreateThread(
        nullptr, 0, [](void *e) -> DWORD { return SetEvent(static_cast<HANDLE>(e)) ? 0 : 1; }, event, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    // The wait before has consumed the signal.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    // The thread may still be inside SetEvent when the first wait returns, so its end is awaited
    // before the event is closed.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(event);
}

} // namespace
