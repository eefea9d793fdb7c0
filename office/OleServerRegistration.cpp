/*
 * Writes and removes the registry entries through which COM finds this program as the server of
 * the equation classes. registerOleServer runs the same pass twice, under the user's classes and
 * under HKEY_CLASSES_ROOT, and then registers the categories. A pass works through a Writer, which
 * holds root and prefix, and lists its writes in a Step, so a failed write skips the rest of its
 * class. Callers must put the prefix into the key themselves, as Writer's write and delete methods
 * add none.
 */
#include "office/OleServerRegistration.h"

#include "platform/com/Com.h"
#include "platform/com/Kernel.h"
#include "platform/registry/Registry.h"

#include <string>

namespace {

const std::u16string kName = u"Tarvequillo Equation";

// Registry writes under one root and prefix; the first failure of a list ends it.
class Writer
{
public:
    Writer(HKEY root, std::u16string prefix)
        : m_root(root)
        , m_prefix(std::move(prefix))
    {
    }
    const std::u16string &prefix() const { return m_prefix; }

    // Missing parent keys are created along with the key. An empty value name writes the key's
    // default value.
    LONG string(const std::u16string &key, const std::u16string &value, const std::u16string &data)
    {
        HKEY k = nullptr;
        LONG r = RegCreateKeyExW(m_root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &k,
                                 nullptr);
        if (r != ERROR_SUCCESS)
            return r;
        // The size is in bytes and counts the terminating zero: "&Edit,0,2" has 9 units and is
        // stored as 20 bytes.
        r = RegSetValueExW(k, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(data.c_str()),
                           DWORD((data.size() + 1) * sizeof(char16_t)));
        RegCloseKey(k);
        return r;
    }
    LONG dword(const std::u16string &key, const std::u16string &value, DWORD data)
    {
        HKEY k = nullptr;
        LONG r = RegCreateKeyExW(m_root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &k,
                                 nullptr);
        if (r != ERROR_SUCCESS)
            return r;
        // REG_DWORD is stored low byte first: 0x10091 becomes 0x91, 0x00, 0x01, 0x00, whatever the
        // machine's own byte order.
        const BYTE bytes[4] = {BYTE(data), BYTE(data >> 8), BYTE(data >> 16), BYTE(data >> 24)};
        r = RegSetValueExW(k, value.c_str(), 0, REG_DWORD, bytes, 4);
        RegCloseKey(k);
        return r;
    }
    LONG create(const std::u16string &key)
    {
        HKEY k = nullptr;
        const LONG r = RegCreateKeyExW(m_root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                       &k, nullptr);
        if (r == ERROR_SUCCESS)
            RegCloseKey(k);
        return r;
    }
    // An absent key is no failure here, so the result is not passed on. RegDeleteKeyW refuses a
    // key that has subkeys, where deleteTree takes the subkeys along.
    void deleteKey(const std::u16string &key) { RegDeleteKeyW(m_root, key.c_str()); }
    void deleteTree(const std::u16string &key) { RegDeleteTreeW(m_root, key.c_str()); }

private:
    HKEY m_root;
    std::u16string m_prefix;
};

// Chains registry writes and keeps the first error, so the result is that of the write that failed
// and nothing after it is touched.
struct Step {
    LONG result = ERROR_SUCCESS;
    // Runs the write unless an earlier one failed.
    template <class F>
    Step &then(F write)
    {
        if (result == ERROR_SUCCESS)
            result = write();
        return *this;
    }
};

// For a value used as a command line, where an unquoted space could end the program's name: C:\My
// Apps\eq.exe gets quotes, C:\eq.exe stays as it is.
std::u16string quoted(const std::u16string &path)
{
    return path.find(u' ') != std::u16string::npos ? u"\"" + path + u"\"" : path;
}

// Links class and category from both sides: the class is listed below the category, and the
// category below the class key. Here k already carries the prefix, while id is the bare
// identifier.
LONG categoryEntries(Writer &w, const std::u16string &k, const std::u16string &id, const GUID &category)
{
    const std::u16string c = guidString(category);
    const std::u16string base = w.prefix() + u"Component Categories\\" + c;
    Step s;
    s.then([&] { return w.string(base, u"", u"Insertable Objects"); })
        .then([&] { return w.string(base, u"409", u"Insertable Objects"); })
        .then([&] { return w.string(base + u"\\" + id, u"", kName); })
        .then([&] { return w.create(k + u"\\Implemented Categories\\" + c); })
        .then([&] { return w.string(base + u"\\Enum\\Implementing\\" + id, u"", kName); });
    return s.result;
}

HRESULT mainClassEntries(Writer &w, const std::u16string &path, const std::u16string &id)
{
    const std::u16string &p = w.prefix();
    const std::u16string k = p + u"CLSID\\" + id;
    w.deleteKey(k + u"\\Control");
    // An in-process server entry would let a client load the class from there instead of starting
    // this program, so it goes before the new entries are written, and stays gone even if a later
    // write fails.
    w.deleteTree(k + u"\\InprocServer32");
    Step s;
    s.then([&] { return w.string(p + u"AppID\\" + id, u"", kName); })
        .then([&] { return w.string(k + u"\\LocalServer32", u"", quoted(path)); })
        .then([&] { return w.string(k + u"\\LocalServer32", u"ServerExecutable", path); })
        .then([&] { return w.string(k + u"\\InprocHandler32", u"", u"ole32.dll"); })
        .then([&] { return w.string(k + u"\\InProcHandler", u"", u"ole2.dll"); })
        .then([&] { return w.string(k + u"\\DefaultIcon", u"", path + u",0"); })
        .then([&] { return w.string(k + u"\\AppID", u"", id); })
        .then([&] { return w.string(k, u"", kName); })
        .then([&] { return w.string(k + u"\\ProgID", u"", u"Equation.DSMT5"); })
        .then([&] { return w.string(k + u"\\VersionIndependentProgID", u"", u"TarvequilloEquation"); })
        .then([&] { return w.dword(k + u"\\MiscStatus", u"", 1); })
        .then([&] { return w.dword(k + u"\\MiscStatus", u"1", 0x10091); })
        .then([&] { return w.string(k + u"\\Verb\\0", u"", u"&Edit,0,2"); })
        .then([&] { return w.string(k + u"\\Verb\\1", u"", u"&Open,0,2"); })
        .then([&] { return w.string(p + u"TarvequilloEquation.1", u"", kName); })
        .then([&] { return w.string(p + u"TarvequilloEquation.1\\CLSID", u"", id); })
        .then([&] { return w.string(p + u"TarvequilloEquation", u"", kName); })
        .then([&] { return w.string(p + u"TarvequilloEquation\\CLSID", u"", id); })
        .then([&] { return w.string(p + u"TarvequilloEquation\\CurVer", u"", u"TarvequilloEquation.1"); })
        .then([&] { return w.create(k + u"\\Insertable"); })
        .then([&] { return w.create(p + u"TarvequilloEquation.1\\Insertable"); })
        .then([&] { return w.string(k + u"\\AuxUserType\\2", u"", u"TarvequilloEquation"); })
        .then([&] { return w.string(k + u"\\AuxUserType\\3", u"", kName); })
        .then([&] { return categoryEntries(w, k, id, CATID_Programmable); })
        .then([&] { return categoryEntries(w, k, id, CATID_Insertable); })
        .then([&] { return w.string(p + u"Equation.3", u"", kName); })
        .then([&] { return w.string(p + u"Equation.3\\CLSID", u"", id); })
        .then([&] {
            // The name Equation.3 stays resolvable, but without this key it is not offered for
            // insertion. Success is returned whatever the deletion does, so the rest of the list
            // goes on.
            w.deleteKey(p + u"Equation.3\\Insertable");
            return ERROR_SUCCESS;
        })
        .then([&] { return w.string(p + u"Equation.DSMT5", u"", kName); })
        .then([&] { return w.string(p + u"Equation.DSMT5\\CLSID", u"", id); })
        .then([&] { return w.string(p + u"Equation.DSMT4", u"", kName); })
        .then([&] { return w.string(p + u"Equation.DSMT4\\CLSID", u"", id); });
    // Success maps to S_OK and a Win32 code to a failing HRESULT: 5 becomes 0x80070005,
    // E_ACCESSDENIED, the value registerOleServer tests for.
    return HRESULT_FROM_WIN32(s.result);
}

// The smaller set for a further class identifier. Either name may be empty; its writes then just
// return success, as an empty name would otherwise address the prefix key itself.
HRESULT aliasEntries(Writer &w, const std::u16string &path, const std::u16string &id, const std::u16string &progId,
                     const std::u16string &independent)
{
    const std::u16string &p = w.prefix();
    const std::u16string k = p + u"CLSID\\" + id;
    w.deleteKey(k + u"\\Control");
    w.deleteTree(k + u"\\InprocServer32");
    // CurVer under the independent name refers to progId, so that name's own keys are written only
    // when both are given.
    const bool both = !progId.empty() && !independent.empty();
    Step s;
    s.then([&] { return w.string(k, u"", kName); })
        .then([&] { return w.string(k + u"\\LocalServer32", u"", quoted(path)); })
        .then([&] { return w.string(k + u"\\LocalServer32", u"ServerExecutable", path); })
        .then([&] { return w.string(k + u"\\InprocHandler32", u"", u"ole32.dll"); })
        .then([&] { return w.string(k + u"\\InProcHandler", u"", u"ole2.dll"); })
        .then([&] { return w.string(k + u"\\DefaultIcon", u"", path + u",0"); })
        .then([&] { return progId.empty() ? ERROR_SUCCESS : w.string(k + u"\\ProgID", u"", progId); })
        .then([&] {
            return independent.empty() ? ERROR_SUCCESS : w.string(k + u"\\VersionIndependentProgID", u"", independent);
        })
        .then([&] { return w.dword(k + u"\\MiscStatus", u"", 1); })
        .then([&] { return w.dword(k + u"\\MiscStatus", u"1", 0x10091); })
        .then([&] { return w.string(k + u"\\Verb\\0", u"", u"&Edit,0,2"); })
        .then([&] { return w.string(k + u"\\Verb\\1", u"", u"&Open,0,2"); })
        .then([&] { return w.string(k + u"\\AuxUserType\\2", u"", kName); })
        .then([&] { return w.string(k + u"\\AuxUserType\\3", u"", kName); })
        .then([&] { return progId.empty() ? ERROR_SUCCESS : w.string(p + progId, u"", kName); })
        .then([&] { return progId.empty() ? ERROR_SUCCESS : w.string(p + progId + u"\\CLSID", u"", id); })
        .then([&] { return both ? w.string(p + independent, u"", kName) : ERROR_SUCCESS; })
        .then([&] { return both ? w.string(p + independent + u"\\CLSID", u"", id) : ERROR_SUCCESS; })
        .then([&] { return both ? w.string(p + independent + u"\\CurVer", u"", progId) : ERROR_SUCCESS; });
    return HRESULT_FROM_WIN32(s.result);
}

// The five registrations of one pass; the main class's result is returned.
HRESULT registrationPass(HKEY root, const std::u16string &prefix, const std::u16string &path)
{
    Writer w(root, prefix);
    const HRESULT main = mainClassEntries(w, path, guidString(CLSID_TarvequilloEquationOop));
    aliasEntries(w, path, guidString(CLSID_TarvequilloEquation), u"Tarvequillo.Equation.1", u"Tarvequillo.Equation");
    // No program names for these, so they are registered by identifier only and do not take over
    // the names written above.
    for (const CLSID &alias : {CLSID_TarvequilloEquationExtra, CLSID_OlderEquation, CLSID_TarvequilloEquationOop56})
        aliasEntries(w, path, guidString(alias), u"", u"");
    return main;
}

} // namespace

HRESULT registerOleServer()
{
    WCHAR buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A length of MAX_PATH means a cut path, which must not be registered. The fallback 2 keeps
    // the result a failure if no last error is set, since 0 would convert to success.
    if (length == 0 || length >= MAX_PATH)
        return HRESULT_FROM_WIN32(LONG(GetLastError() ? GetLastError() : 2));
    const std::u16string path(buffer, length);
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // RPC_E_CHANGED_MODE means that COM already runs on this thread in another mode. It is usable,
    // but this call took no reference, so endCom must not give one back.
    if (FAILED(init) && init != RPC_E_CHANGED_MODE)
        return init;
    const auto endCom = [&] {
        if (init != RPC_E_CHANGED_MODE)
            CoUninitialize();
    };
    const HRESULT r1 = registrationPass(HKEY_CURRENT_USER, u"Software\\Classes\\", path);
    const HRESULT r2 = registrationPass(HKEY_CLASSES_ROOT, u"", path);
    // A user without rights to the machine's classes is refused here, and the user's own entries
    // then have to do. With another error, a failure of the first pass is reported before that of
    // the second.
    if (FAILED(r2) && r2 != E_ACCESSDENIED) {
        endCom();
        return FAILED(r1) ? r1 : r2;
    }
    ICatRegister *categories = nullptr;
    // The result stays that of the first pass if the category manager cannot be created or refuses
    // the registration.
    if (SUCCEEDED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                                   reinterpret_cast<void **>(&categories)))) {
        const CATID both[2] = {CATID_Insertable, CATID_Programmable};
        categories->RegisterClassImplCategories(CLSID_TarvequilloEquationOop, 2, both);
        categories->Release();
    }
    endCom();
    return r1;
}

HRESULT unregisterOleServer()
{
    const std::u16string id = guidString(CLSID_TarvequilloEquationOop);
    const std::u16string alias = guidString(CLSID_TarvequilloEquationOop56);
    const std::u16string user[] = {u"CLSID\\" + id, u"TarvequilloEquation.1", u"TarvequilloEquation",
                                   u"AppID\\" + id, u"Equation.DSMT5", u"Equation.DSMT4", u"CLSID\\" + alias};
    // Deletes whole trees, so naming the top keys is enough. Results are ignored: a key that was
    // never written does not stop the removal.
    for (const auto &key : user)
        RegDeleteTreeW(HKEY_CURRENT_USER, (u"Software\\Classes\\" + key).c_str());
    const std::u16string machine[] = {u"CLSID\\" + id, u"TarvequilloEquation.1", u"TarvequilloEquation",
                                      u"Equation.DSMT5", u"Equation.DSMT4", u"AppID\\" + id, u"CLSID\\" + alias};
    for (const auto &key : machine)
        RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    return S_OK;
}
