/*
 * Keeps the process's side of COM: how often each thread has entered it, which class factories are
 * registered, and how many server references are held. A caller first enters COM on its thread;
 * CoCreateInstance then goes through CoGetClassObject, which looks for a factory in the class
 * table and turns to another process only if none is found and the caller allows a local server.
 * The table and the server count are shared by all threads under one mutex, while the apartment
 * counts belong to each thread. The remaining functions convert GUIDs to and from text and answer
 * class questions from the registry under HKEY_CLASSES_ROOT.
 */
#include "platform/com/Com.h"

#include "platform/com/ComChannel.h"
#include "platform/com/ComObjects.h"
#include "platform/com/Kernel.h"
#include "platform/com/Messages.h"
#include "platform/registry/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// Every successful OLE entry is counted in comCount as well, so oleCount never exceeds the number
// of COM entries made through OleInitialize. mode is meaningful only while comCount is above 0.
struct Apartment {
    int comCount = 0;
    int oleCount = 0;
    DWORD mode = 0;
};
thread_local Apartment t_apartment;

// The table owns one reference to factory, taken at registration and given up in
// CoRevokeClassObject. A suspended entry stays registered, but look-ups pass over it.
struct ClassEntry {
    CLSID clsid;
    IUnknown *factory;
    DWORD context;
    DWORD flags;
    bool suspended;
};

std::recursive_mutex g_mutex;
std::map<DWORD, ClassEntry> g_classes;
DWORD g_nextCookie = 1;
ULONG g_serverProcessCount = 0;

// Returns the factory with a reference added under the lock, so a revoke on another thread cannot
// destroy it before the caller uses it. The caller must release it. With several live entries for
// one class, the lowest cookie wins because the map is ordered.
IUnknown *findFactory(REFCLSID clsid)
{
    std::lock_guard lock(g_mutex);
    for (auto &[cookie, entry] : g_classes)
        if (entry.clsid == clsid && !entry.suspended) {
            entry.factory->AddRef();
            return entry.factory;
        }
    return nullptr;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::u16string classKey(REFCLSID clsid)
{
    return u"CLSID\\" + guidString(clsid);
}

} // namespace

// The first entry fixes the thread's mode until the count is back at 0. Two calls with the same
// mode return S_OK, then S_FALSE, and leave comCount at 2, so two CoUninitialize calls are needed.
// A call with another mode fails and must not be balanced.
HRESULT CoInitializeEx(void *, DWORD coInit)
{
    Apartment &a = t_apartment;
    if (a.comCount > 0 && a.mode != coInit)
        return RPC_E_CHANGED_MODE;
    a.mode = coInit;
    return a.comCount++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(void *reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize()
{
    // Only the last matching call disconnects the objects this thread exported. Calls beyond the
    // balance do nothing, since the count is tested before it is lowered.
    if (t_apartment.comCount > 0 && --t_apartment.comCount == 0)
        tq::com::channel::disconnectThread(GetCurrentThreadId());
}

HRESULT OleInitialize(void *reserved)
{
    const HRESULT hr = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
    // A mode conflict leaves oleCount alone, so a later OleUninitialize cannot take away an entry
    // that was never made.
    if (FAILED(hr))
        return hr;
    ++t_apartment.oleCount;
    return hr;
}

void OleUninitialize()
{
    if (t_apartment.oleCount > 0) {
        --t_apartment.oleCount;
        CoUninitialize();
    }
}

bool comInitializedOnThisThread()
{
    return t_apartment.comCount > 0;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown *factory, DWORD context, DWORD flags, DWORD *cookie)
{
    if (!factory || !cookie)
        return E_INVALIDARG;
    if (!comInitializedOnThisThread())
        return CO_E_NOTINITIALIZED;
    std::lock_guard lock(g_mutex);
    // This reference belongs to the table. Cookies start at 1, so the first registration is
    // already distinct from a zero-initialised cookie.
    factory->AddRef();
    *cookie = g_nextCookie++;
    g_classes[*cookie] = ClassEntry{clsid, factory, context, flags, (flags & REGCLS_SUSPENDED) != 0};
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown *factory = nullptr;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_classes.find(cookie);
        if (it == g_classes.end())
            return CO_E_OBJNOTREG;
        factory = it->second.factory;
        g_classes.erase(it);
    }
    // The entry is already out of the table and the lock is released here. The change is announced
    // before the last table reference goes, so a factory destructor that calls back into COM does
    // so without this function's lock held.
    comClassesChanged();
    factory->Release();
    return S_OK;
}

HRESULT CoResumeClassObjects()
{
    {
        std::lock_guard lock(g_mutex);
        for (auto &[cookie, entry] : g_classes)
            entry.suspended = false;
    }
    comClassesChanged();
    return S_OK;
}

HRESULT CoSuspendClassObjects()
{
    {
        std::lock_guard lock(g_mutex);
        for (auto &[cookie, entry] : g_classes)
            entry.suspended = true;
    }
    comClassesChanged();
    return S_OK;
}

ULONG CoAddRefServerProcess()
{
    std::lock_guard lock(g_mutex);
    return ++g_serverProcessCount;
}

ULONG CoReleaseServerProcess()
{
    ULONG count = 0;
    {
        std::lock_guard lock(g_mutex);
        // The count stops at 0 instead of wrapping round. A surplus release therefore returns 0
        // and suspends the classes again, which changes nothing for entries already suspended.
        if (g_serverProcessCount > 0)
            --g_serverProcessCount;
        count = g_serverProcessCount;
    }
    if (count == 0)
        CoSuspendClassObjects();
    return count;
}

ULONG comServerProcessCount()
{
    std::lock_guard lock(g_mutex);
    return g_serverProcessCount;
}

// Lists what other processes may reach: entries that are not suspended and were registered for
// CLSCTX_LOCAL_SERVER. A class registered twice appears twice.
std::vector<CLSID> comResumedClasses()
{
    std::lock_guard lock(g_mutex);
    std::vector<CLSID> out;
    for (auto &[cookie, entry] : g_classes)
        if (!entry.suspended && (entry.context & CLSCTX_LOCAL_SERVER))
            out.push_back(entry.clsid);
    return out;
}

IUnknown *comFindClassFactory(REFCLSID clsid)
{
    return findFactory(clsid);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void *, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!comInitializedOnThisThread())
        return CO_E_NOTINITIALIZED;
    if (clsid == CLSID_StdComponentCategoriesMgr)
        return createComponentCategoriesManagerFactory(iid, out);
    // In one process the registered class object itself serves.
    if (IUnknown *factory = findFactory(clsid)) {
        // QueryInterface gives the caller a reference of its own, so the one from findFactory is
        // dropped whether or not the query succeeds.
        const HRESULT hr = factory->QueryInterface(iid, out);
        factory->Release();
        return hr;
    }
    if (!(context & CLSCTX_LOCAL_SERVER))
        return REGDB_E_CLASSNOTREG;
    return comGetRemoteClassObject(clsid, iid, out);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IClassFactory *factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void **>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, iid, out);
    // The factory is needed just for this one creation, so it is released on failure as well.
    factory->Release();
    return hr;
}

void *CoTaskMemAlloc(size_t size)
{
    // malloc(0) may return null, which callers would take for lack of memory, so at least one byte
    // is requested.
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(void *memory)
{
    std::free(memory);
}

// Always yields 38 characters: 32 upper-case hex digits, four dashes and two braces. Registry
// paths are built from this form, and CLSIDFromString expects the same layout.
std::u16string guidString(REFGUID g)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return toU16(buf);
}

int StringFromGUID2(REFGUID guid, LPOLESTR out, int maxChars)
{
    const std::u16string s = guidString(guid);
    // Room for the terminator is required, so maxChars must be at least 39. A smaller buffer is
    // left untouched and 0 is returned; success returns 39, terminator included.
    if (!out || maxChars < int(s.size()) + 1)
        return 0;
    std::copy(s.begin(), s.end(), out);
    out[s.size()] = 0;
    return int(s.size()) + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID *out)
{
    if (!out)
        return E_INVALIDARG;
    if (!text)
        return CO_E_CLASSSTRING;
    const std::u16string s(text);
    // Text without the braces and dashes at their fixed places is tried as a ProgID. Text that has
    // them but contains a bad digit fails below without that second attempt.
    if (s.size() != 38 || s[0] != u'{' || s[37] != u'}' || s[9] != u'-' || s[14] != u'-' || s[19] != u'-'
        || s[24] != u'-')
        return CLSIDFromProgID(text, out) == S_OK ? S_OK : CO_E_CLASSSTRING;
    // Reads n hex digits from position at, restarting v each time: "1F" gives 1 * 16 + 15 = 31.
    // With at most 8 digits the value fits the field it is cast to.
    auto hex = [&](size_t at, size_t n, uint64_t &v) {
        v = 0;
        for (size_t i = 0; i < n; ++i) {
            const int h = hexValue(s[at + i]);
            if (h < 0)
                return false;
            v = v * 16 + uint64_t(h);
        }
        return true;
    };
    uint64_t v = 0;
    CLSID g{};
    if (!hex(1, 8, v))
        return CO_E_CLASSSTRING;
    g.Data1 = uint32_t(v);
    if (!hex(10, 4, v))
        return CO_E_CLASSSTRING;
    g.Data2 = uint16_t(v);
    if (!hex(15, 4, v))
        return CO_E_CLASSSTRING;
    g.Data3 = uint16_t(v);
    // Start of each byte pair in the last two groups. The step from 22 to 25 skips the dash at 24;
    // the final pair ends at 36, just before the closing brace.
    const size_t at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!hex(at[i], 2, v))
            return CO_E_CLASSSTRING;
        g.Data4[i] = uint8_t(v);
    }
    *out = g;
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID *out)
{
    if (!progId || !out)
        return E_INVALIDARG;
    std::u16string text;
    if (!regReadString(HKEY_CLASSES_ROOT, std::u16string(progId) + u"\\CLSID", u"", text) || text.size() != 38)
        return CO_E_CLASSSTRING;
    return CLSIDFromString(text.c_str(), out);
}

// The copy comes from CoTaskMemAlloc, so the caller of the function that returns it must free it
// with CoTaskMemFree. Null means no memory.
static LPOLESTR taskString(const std::u16string &s)
{
    auto *out = static_cast<char16_t *>(CoTaskMemAlloc((s.size() + 1) * sizeof(char16_t)));
    if (out) {
        std::copy(s.begin(), s.end(), out);
        out[s.size()] = 0;
    }
    return out;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR *out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    std::u16string progId;
    if (!regReadString(HKEY_CLASSES_ROOT, classKey(clsid) + u"\\ProgID", u"", progId) || progId.empty())
        return REGDB_E_CLASSNOTREG;
    *out = taskString(progId);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT OleRegGetUserType(REFCLSID clsid, DWORD form, LPOLESTR *out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    std::u16string text;
    const std::u16string key = classKey(clsid);
    bool found = false;
    // The short and application names live under AuxUserType, in subkeys 2 and 3. If that entry is
    // missing, or another form is asked for, the name on the class key itself is used.
    if (form == USERCLASSTYPE_SHORT || form == USERCLASSTYPE_APPNAME)
        found = regReadString(HKEY_CLASSES_ROOT, key + u"\\AuxUserType\\" + (form == USERCLASSTYPE_SHORT ? u"2" : u"3"),
                              u"", text);
    if (!found && !regReadString(HKEY_CLASSES_ROOT, key, u"", text))
        return REGDB_E_CLASSNOTREG;
    *out = taskString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

namespace {
// Accepts a number stored as REG_DWORD or as decimal text, and leaves out alone when it returns
// false. The 64-byte buffer bounds the text; a longer value makes the query fail and counts as
// absent.
bool readDword(const std::u16string &path, const std::u16string &name, DWORD &out)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    BYTE data[64];
    DWORD size = sizeof data;
    const LONG r = RegQueryValueExW(key, name.c_str(), nullptr, &type, data, &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS)
        return false;
    if (type == REG_DWORD && size == 4) {
        // The bytes are assembled lowest first, whatever the host's byte order: 01 02 00 00 gives
        // 1 + 2 * 256 = 513.
        out = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
        return true;
    }
    if (type == REG_SZ) {
        std::string digits;
        // Takes the low byte of each UTF-16 unit, so 31 00 33 00 00 00 becomes "13". The size test
        // ends the loop when the stored text has no terminator.
        for (DWORD i = 0; i + 1 < size && data[i]; i += 2)
            digits.push_back(char(data[i]));
        out = DWORD(std::strtoul(digits.c_str(), nullptr, 10));
        return true;
    }
    return false;
}
} // namespace

HRESULT OleRegGetMiscStatus(REFCLSID clsid, DWORD aspect, DWORD *status)
{
    if (!status)
        return E_INVALIDARG;
    *status = 0;
    const std::u16string key = classKey(clsid);
    HKEY probe = nullptr;
    // Opening the class key first separates an unknown class, which is an error, from a known
    // class without a status, which succeeds with 0.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &probe) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    RegCloseKey(probe);
    DWORD value = 0;
    // The most specific entry wins: the subkey named after the aspect, then the value of that
    // name, then the general one. Evaluation stops at the first that can be read.
    if (readDword(key + u"\\MiscStatus\\" + toU16(std::to_string(aspect).c_str()), u"", value)
        || readDword(key + u"\\MiscStatus", toU16(std::to_string(aspect).c_str()), value)
        || readDword(key + u"\\MiscStatus", u"", value))
        *status = value;
    return S_OK;
}

HRESULT OleRegEnumVerbs(REFCLSID clsid, IEnumOLEVERB **out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    const std::u16string key = classKey(clsid);
    HKEY verbs = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &verbs) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    RegCloseKey(verbs);
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (key + u"\\Verb").c_str(), 0, KEY_READ, &verbs) != ERROR_SUCCESS)
        return OLEOBJ_E_NOVERBS;
    std::vector<std::pair<LONG, std::u16string>> found;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // The call overwrites length with the size of the name it found, so it must be reset for
        // each subkey or a longer name after a short one would not fit.
        DWORD length = 256;
        if (RegEnumKeyExW(verbs, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::u16string text;
        // The subkey name is the verb number and may be negative: "-3" becomes -3. A subkey whose
        // text cannot be read is skipped.
        if (regReadString(verbs, name, u"", text))
            found.emplace_back(LONG(std::strtol(u16ToUtf8(name).c_str(), nullptr, 10)), text);
    }
    RegCloseKey(verbs);
    if (found.empty())
        return OLEOBJ_E_NOVERBS;
    return createVerbEnumerator(found, out);
}

HRESULT CreateOleAdviseHolder(IOleAdviseHolder **out)
{
    if (!out)
        return E_INVALIDARG;
    *out = createOleAdviseHolder();
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateDataAdviseHolder(IDataAdviseHolder **out)
{
    if (!out)
        return E_INVALIDARG;
    *out = createDataAdviseHolder();
    return *out ? S_OK : E_OUTOFMEMORY;
}
