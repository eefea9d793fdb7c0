/*
 * Supplies small in-process COM objects (a verb enumerator, two advise holders and the component
 * categories manager with its factory) and the switch that decides how classes reach other
 * processes. The objects take their reference counting from ComObjectBase, start with one
 * reference and are handed out through the create functions. The two class functions at the end
 * first look for an installed hook and fall back to the channel.
 */
#include "platform/com/ComObjects.h"

#include "platform/com/Com.h"
#include "platform/com/ComChannel.h"
#include "platform/com/ComObjectBase.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// Guards both hooks. It is held just long enough to store or copy them, not while one runs.
std::mutex g_hookMutex;
std::function<void()> g_classesChanged;
std::function<HRESULT(REFCLSID, REFIID, void **)> g_remoteClassObject;

// Walks its own copy of the verbs, so later changes to the source list do not reach it.
class VerbEnumerator final : public ComObjectBase<IEnumOLEVERB, IID_IEnumOLEVERB>
{
public:
    struct Verb {
        LONG id;
        std::u16string name;
        DWORD flags;
        DWORD attribs;
    };
    explicit VerbEnumerator(std::vector<Verb> verbs, size_t at = 0)
        : m_verbs(std::move(verbs))
        , m_at(at)
    {
    }
    // Hands out up to count verbs and moves the position past them. With 3 verbs and the position
    // at 2, Next(2) fills one entry, sets fetched to 1 and answers S_FALSE.
    HRESULT Next(ULONG count, OLEVERB *out, ULONG *fetched) override
    {
        if (!out)
            return E_POINTER;
        ULONG n = 0;
        while (n < count && m_at < m_verbs.size()) {
            const Verb &v = m_verbs[m_at++];
            // Each name is a separate task memory block that the caller frees. The size counts the
            // terminator, at two bytes a unit.
            auto *name = static_cast<char16_t *>(CoTaskMemAlloc((v.name.size() + 1) * 2));
            if (!name)
                return E_OUTOFMEMORY;
            std::copy(v.name.begin(), v.name.end(), name);
            name[v.name.size()] = 0;
            out[n++] = OLEVERB{v.id, name, v.flags, v.attribs};
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        // The position is held at the end of the list: with 3 verbs and the position at 1, Skip(5)
        // gives min(3, 6) = 3.
        m_at = std::min(m_verbs.size(), m_at + count);
        return m_at < m_verbs.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    // The clone starts at the current position and then moves independently of this one.
    HRESULT Clone(IEnumOLEVERB **out) override
    {
        if (!out)
            return E_POINTER;
        *out = new VerbEnumerator(m_verbs, m_at);
        return S_OK;
    }

private:
    std::vector<Verb> m_verbs;
    size_t m_at;
};

// Keeps one reference to each sink from Advise until Unadvise or its own destruction. Connection
// numbers count up from 1 and are not given again after an Unadvise.
class OleAdviseHolder final : public ComObjectBase<IOleAdviseHolder, IID_IOleAdviseHolder>
{
public:
    ~OleAdviseHolder() override
    {
        for (auto &[c, sink] : m_sinks)
            sink->Release();
    }
    HRESULT Advise(IAdviseSink *sink, DWORD *connection) override
    {
        if (!sink || !connection)
            return E_INVALIDARG;
        sink->AddRef();
        *connection = m_next++;
        m_sinks[*connection] = sink;
        return S_OK;
    }
    HRESULT Unadvise(DWORD connection) override
    {
        auto it = m_sinks.find(connection);
        if (it == m_sinks.end())
            return OLE_E_NOCONNECTION;
        // The entry leaves the map before the sink is released, because Release may run the sink's
        // own code, which could call back into this holder.
        IAdviseSink *sink = it->second;
        m_sinks.erase(it);
        sink->Release();
        return S_OK;
    }
    HRESULT EnumAdvise(IEnumSTATDATA **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SendOnRename(void *moniker) override
    {
        // Each sink is told and then gives up the reference that snapshot took for it.
        for (IAdviseSink *sink : snapshot())
            sink->OnRename(moniker), sink->Release();
        return S_OK;
    }
    HRESULT SendOnSave() override
    {
        for (IAdviseSink *sink : snapshot())
            sink->OnSave(), sink->Release();
        return S_OK;
    }
    HRESULT SendOnClose() override
    {
        for (IAdviseSink *sink : snapshot())
            sink->OnClose(), sink->Release();
        return S_OK;
    }

private:
    // A sink may unadvise while it is told.
    std::vector<IAdviseSink *> snapshot()
    {
        std::vector<IAdviseSink *> out;
        // The extra reference keeps a sink alive for its turn even if an earlier sink's callback
        // has removed it from the map.
        for (auto &[c, sink] : m_sinks)
            sink->AddRef(), out.push_back(sink);
        return out;
    }
    std::map<DWORD, IAdviseSink *> m_sinks;
    DWORD m_next = 1;
};

// Like OleAdviseHolder, but remembers the format each sink asked for. The data object and the
// advise flags are not stored.
class DataAdviseHolder final : public ComObjectBase<IDataAdviseHolder, IID_IDataAdviseHolder>
{
public:
    ~DataAdviseHolder() override
    {
        for (auto &[c, entry] : m_sinks)
            entry.second->Release();
    }
    HRESULT Advise(IDataObject *, FORMATETC *format, DWORD, IAdviseSink *sink, DWORD *connection) override
    {
        if (!sink || !connection || !format)
            return E_INVALIDARG;
        sink->AddRef();
        *connection = m_next++;
        m_sinks[*connection] = {*format, sink};
        // The format is copied by value, and its device pointer belongs to the caller, who may
        // free it once Advise returns.
        m_sinks[*connection].first.ptd = nullptr;
        return S_OK;
    }
    HRESULT Unadvise(DWORD connection) override
    {
        auto it = m_sinks.find(connection);
        if (it == m_sinks.end())
            return OLE_E_NOCONNECTION;
        IAdviseSink *sink = it->second.second;
        m_sinks.erase(it);
        sink->Release();
        return S_OK;
    }
    HRESULT EnumAdvise(IEnumSTATDATA **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    // Tells each sink that data in its own format has changed, with an empty medium: a sink that
    // wants the data has to fetch it.
    HRESULT SendOnDataChange(IDataObject *, DWORD, DWORD) override
    {
        std::vector<std::pair<FORMATETC, IAdviseSink *>> told;
        // A copy with extra references is walked, since a sink may unadvise from inside its
        // callback.
        for (auto &[c, entry] : m_sinks)
            entry.second->AddRef(), told.push_back(entry);
        for (auto &[format, sink] : told) {
            STGMEDIUM medium{};
            medium.tymed = TYMED_NULL;
            sink->OnDataChange(&format, &medium);
            sink->Release();
        }
        return S_OK;
    }

private:
    std::map<DWORD, std::pair<FORMATETC, IAdviseSink *>> m_sinks;
    DWORD m_next = 1;
};

class CategoriesManager final : public ComObjectBase<ICatRegister, IID_ICatRegister>
{
public:
    // A category is recorded by the mere existence of a key, and creating a key that exists just
    // opens it, so registering twice is harmless. The loop stops at the first failure and keys
    // made before it stay.
    HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID *categories) override
    {
        if (count && !categories)
            return E_POINTER;
        for (ULONG i = 0; i < count; ++i) {
            const std::u16string path
                = u"CLSID\\" + guidString(clsid) + u"\\Implemented Categories\\" + guidString(categories[i]);
            HKEY key = nullptr;
            const LONG r = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_WRITE, nullptr, &key, nullptr);
            if (r != ERROR_SUCCESS)
                return HRESULT_FROM_WIN32(r);
            RegCloseKey(key);
        }
        return S_OK;
    }
};

class CategoriesFactory final : public ComObjectBase<IClassFactory, IID_IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *manager = new CategoriesManager;
        // The new object has one reference. A successful query adds the caller's, and the Release
        // then leaves just that one; after a failed query the same Release deletes the object.
        const HRESULT hr = manager->QueryInterface(iid, out);
        manager->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

} // namespace

// Uses the same query-then-release pattern as CreateInstance, so a refused interface leaves no
// factory behind.
HRESULT createComponentCategoriesManagerFactory(REFIID iid, void **out)
{
    auto *factory = new CategoriesFactory;
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

// Turns verb texts into an enumerator. "Edit,0,2" becomes the name "Edit", flags 0 and attributes
// 2.
HRESULT createVerbEnumerator(const std::vector<std::pair<LONG, std::u16string>> &verbs, IEnumOLEVERB **out)
{
    std::vector<VerbEnumerator::Verb> list;
    for (const auto &[id, text] : verbs) {
        // "Name,menu flags,attributes"
        VerbEnumerator::Verb v{id, text, 0, 0};
        // Without a comma the whole text is the name and both numbers stay 0.
        const size_t first = text.find(u',');
        if (first != std::u16string::npos) {
            v.name = text.substr(0, first);
            const std::string rest = u16ToUtf8(text.substr(first + 1));
            char *end = nullptr;
            v.flags = DWORD(std::strtoul(rest.c_str(), &end, 10));
            // The first number's parse stops at the next comma, and the attributes begin just
            // after it. With "Edit,0" there is no such comma and they stay 0.
            if (end && *end == ',')
                v.attribs = DWORD(std::strtoul(end + 1, nullptr, 10));
        }
        list.push_back(std::move(v));
    }
    // Verbs are listed by rising number, so negative ones come first.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    *out = new VerbEnumerator(std::move(list));
    return S_OK;
}

IOleAdviseHolder *createOleAdviseHolder()
{
    return new OleAdviseHolder;
}

IDataAdviseHolder *createDataAdviseHolder()
{
    return new DataAdviseHolder;
}

// Passing empty functions brings the built-in channel back.
void comSetChannel(std::function<void()> classesChanged,
                   std::function<HRESULT(REFCLSID, REFIID, void **)> remoteClassObject)
{
    std::lock_guard lock(g_hookMutex);
    g_classesChanged = std::move(classesChanged);
    g_remoteClassObject = std::move(remoteClassObject);
}

void comClassesChanged()
{
    // The hook is copied under the lock and run without it. The mutex is not recursive, so a hook
    // that called comSetChannel would otherwise deadlock.
    std::function<void()> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_classesChanged;
    }
    if (hook)
        hook();
    else
        tq::com::channel::publishClasses();
}

HRESULT comGetRemoteClassObject(REFCLSID clsid, REFIID iid, void **out)
{
    std::function<HRESULT(REFCLSID, REFIID, void **)> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_remoteClassObject;
    }
    // The copied function is tested, not the global, so a change made meanwhile cannot empty it
    // between the test and the call.
    return hook ? hook(clsid, iid, out) : tq::com::channel::remoteClassObject(clsid, iid, out);
}
