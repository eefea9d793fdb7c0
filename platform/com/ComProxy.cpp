/*
 * Stands in for COM objects that live in another process. A proxy method packs its arguments into
 * a frame, sends it through ProxyCore to the connection together with the object's number, and
 * unpacks the reply into the caller's outputs. ProxyCore also holds the reference count and the
 * record of which interfaces the remote object has, both guarded by the connection's mutex. Three
 * classes sit on top, for storages, for streams and for the remaining interfaces, and makeProxy
 * chooses between them. Methods without a number are answered here, without a call.
 */
#include "platform/com/Com.h"
#include "platform/com/ComChannel.h"
#include "platform/com/ComConnection.h"
#include "platform/com/ComMedium.h"
#include "platform/com/ComMethods.h"
#include "platform/com/ComObjects.h"

#include <atomic>

namespace tq::com::channel {

namespace m = method;

namespace {

// Asked of an object, answers its proxy without a reference; local
// objects do not know it.
TQ_DEFINE_GUID(IID_ProxyCore, 0x6C1E2B7A, 0x43D0, 0x4E4B, 0x9A, 0x51, 0x0E, 0x7D, 0x33, 0x52, 0xC1, 0x08);

// Atomic because proxies of different connections are guarded by different mutexes and may come
// and go at the same time.
std::atomic<size_t> g_liveProxies{0};

// Reads a call's outputs; a reply that does not parse ends the connection.
template <class Parse>
HRESULT callWith(ProxyCore &core, Iface iface, uint16_t methodId, FrameWriter &args, Parse &&parse)
{
    // The reader works on these bytes in place, so the vector has to outlive the parsing.
    std::vector<uint8_t> reply;
    const HRESULT hr = core.call(iface, methodId, args, &reply);
    // A failed call is not parsed, so the outputs keep what they held before. That is why methods
    // that return a pointer set it to null first.
    if (FAILED(hr))
        return hr;
    FrameReader r(reply.data(), reply.size());
    const HRESULT parsed = parse(r);
    // The parser must use up the whole reply. Bytes left over mean that the two sides disagree
    // about the layout, and later replies could not be relied on either. Other failures of the
    // parser, such as a lack of memory, leave the connection up.
    if (!r.finished() || parsed == kMalformed) {
        core.connection().shutdown();
        return kMalformed;
    }
    // The remote result is passed on unchanged when parsing succeeds, so success codes such as
    // S_FALSE reach the caller.
    return FAILED(parsed) ? parsed : hr;
}

template <class T>
HRESULT readOut(Connection &c, FrameReader &r, REFIID iid, T **out)
{
    // Reading into a plain pointer first avoids passing a T** as a void**. It starts as null, so a
    // read that stores nothing gives the caller null.
    void *p = nullptr;
    const HRESULT hr = readInterface(c, r, iid, &p);
    *out = static_cast<T *>(p);
    return hr;
}

// A call with one 32-bit argument and nothing back.
HRESULT callWithValue(ProxyCore &core, Iface iface, uint16_t methodId, uint32_t value)
{
    FrameWriter w;
    w.u32(value);
    return core.call(iface, methodId, w);
}

// A call that answers one 32-bit value.
HRESULT callForValue(ProxyCore &core, Iface iface, uint16_t methodId, FrameWriter &args, DWORD *out)
{
    return callWith(core, iface, methodId, args, [&](FrameReader &r) {
        *out = r.u32();
        return S_OK;
    });
}

HRESULT callForStat(ProxyCore &core, Iface iface, uint16_t methodId, STATSTG *stat, DWORD flags)
{
    // Refused before anything is sent, with the storage family's own error code in place of
    // E_POINTER.
    if (!stat)
        return STG_E_INVALIDPOINTER;
    FrameWriter w;
    w.u32(flags);
    return callWith(core, iface, methodId, w, [&](FrameReader &r) { return readStat(r, *stat) ? S_OK : kMalformed; });
}

} // namespace

// The proxy holds on to its connection for its whole life, so methods can use it without a check.
ProxyCore::ProxyCore(ConnectionPtr connection, uint64_t object)
    : m_connection(std::move(connection))
    , m_object(object)
{
    ++g_liveProxies;
}

ProxyCore::~ProxyCore()
{
    --g_liveProxies;
}

size_t liveProxyCount()
{
    return g_liveProxies;
}

// There are two bits for an interface: known means the question is settled, supported means the
// answer was yes. An interface with value 3 sets 1 << 3 = 8 in both. Values have to stay below 32
// for the shift to be valid.
void ProxyCore::markSupported(Iface iface)
{
    std::lock_guard lock(m_connection->mutex);
    m_known |= 1u << uint8_t(iface);
    m_supported |= 1u << uint8_t(iface);
}

// The count is a plain number kept under the connection's mutex, so that the connection and
// release() see it change in step.
ULONG ProxyCore::addRef()
{
    std::lock_guard lock(m_connection->mutex);
    return ++m_refs;
}

ULONG ProxyCore::release()
{
    // The copy keeps the connection, and with it the mutex, alive to the end of this function.
    // Without it the delete below could destroy the connection together with the proxy.
    const ConnectionPtr keep = m_connection;
    {
        std::lock_guard lock(keep->mutex);
        if (--m_refs > 0)
            return m_refs;
        // The connection is told while the mutex is still held, so nobody who takes that mutex can
        // see a proxy with no references that is still listed. proxyGone therefore runs with the
        // lock taken.
        keep->proxyGone(this, m_object, m_marshals);
    }
    // Deleted after the inner block has let go of the mutex.
    delete this;
    return 0;
}

// Answers from the cheapest source that can: this process for the two special ids, then the
// recorded answers, then a call to the remote object.
HRESULT ProxyCore::queryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // No reference is added here, unlike in a normal query, so the caller must not release the
    // result.
    if (iid == IID_ProxyCore) {
        *out = this;
        return S_OK;
    }
    // COM compares objects by their IUnknown pointer, so each query for it has to give the same
    // address. No call is needed, since all objects have this interface.
    if (iid == IID_IUnknown) {
        *out = identity();
        addRef();
        return S_OK;
    }
    Iface iface;
    // Two things are needed before asking: the channel has a number for the interface, and this
    // proxy class implements it. A stream proxy asked for IStorage stops here.
    if (!ifaceOf(iid, iface) || !as(iid))
        return E_NOINTERFACE;
    const uint32_t bit = 1u << uint8_t(iface);
    {
        std::lock_guard lock(m_connection->mutex);
        // A recorded refusal is as good as a recorded success: both save a round trip.
        if (m_known & bit) {
            if (!(m_supported & bit))
                return E_NOINTERFACE;
            // Counted directly, because addRef() would take the mutex that is already held here.
            ++m_refs;
            *out = as(iid);
            return S_OK;
        }
    }
    // The mutex is not held during the round trip. Two threads may therefore ask the same question
    // at once, which costs a second call and nothing else.
    FrameWriter w;
    w.guid(iid);
    const HRESULT hr = callWith(*this, Iface::Unknown, m::QueryInterface, w,
                                [&](FrameReader &r) { return readInterface(*m_connection, r, iid, out); });
    // Only a clear refusal is recorded here. Any other failure, such as a lost connection, says
    // nothing about the interface, so a later query asks again.
    if (hr == E_NOINTERFACE) {
        std::lock_guard lock(m_connection->mutex);
        m_known |= bit;
    }
    return hr;
}

HRESULT ProxyCore::call(Iface iface, uint16_t methodId, FrameWriter &args, std::vector<uint8_t> *reply)
{
    return m_connection->call(iface, methodId, m_object, args, reply);
}

// There is no result, so the caller cannot learn whether the message was delivered.
void ProxyCore::oneWay(Iface iface, uint16_t methodId, FrameWriter &args)
{
    m_connection->oneWay(iface, methodId, m_object, args);
}

// Tells a proxy from a local object by asking for the private id. The result is borrowed: it is
// good only as long as the caller keeps its own reference to the object.
ProxyCore *proxyCoreOf(IUnknown *object)
{
    void *core = nullptr;
    if (object && object->QueryInterface(IID_ProxyCore, &core) == S_OK)
        return static_cast<ProxyCore *>(core);
    return nullptr;
}

namespace {

// The proxy of an embedded object, a container's site or an advise sink:
// the interfaces share no method that differs between them.
class ObjectProxy final : public ProxyCore,
                          public IClassFactory,
                          public IOleObject,
                          public IDataObject,
                          public IPersistStorage,
                          public IOleClientSite,
                          public IAdviseSink
{
public:
    using ProxyCore::ProxyCore;
    // Each interface base brings its own IUnknown at its own address. One of them has to be picked
    // for good, and here it is the one under IOleObject.
    IUnknown *identity() override { return static_cast<IOleObject *>(this); }
    // The casts matter: each base lies at a different offset, and the offset is lost once the
    // pointer becomes void. The caller has to cast the result back to exactly the interface it
    // asked for.
    void *as(REFIID iid) override
    {
        if (iid == IID_IClassFactory)
            return static_cast<IClassFactory *>(this);
        if (iid == IID_IOleObject)
            return static_cast<IOleObject *>(this);
        if (iid == IID_IDataObject)
            return static_cast<IDataObject *>(this);
        // IPersistStorage derives from IPersist, so one pointer serves both ids.
        if (iid == IID_IPersistStorage || iid == IID_IPersist)
            return static_cast<IPersistStorage *>(this);
        if (iid == IID_IOleClientSite)
            return static_cast<IOleClientSite *>(this);
        if (iid == IID_IAdviseSink)
            return static_cast<IAdviseSink *>(this);
        return nullptr;
    }
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        // IPersist is asked for under the id of the derived interface, so both share one recorded
        // answer and one remote question.
        return queryInterface(iid == IID_IPersist ? IID_IPersistStorage : iid, out);
    }
    // This one override serves the AddRef of all the interface bases, so a reference taken through
    // any of them counts for the whole proxy.
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    // IClassFactory
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Refused before anything is sent: the frame has no field for an outer object.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        Iface iface;
        // An interface that the channel has no number for could not come back, so no remote object
        // is created for it.
        if (!ifaceOf(iid, iface))
            return E_NOINTERFACE;
        FrameWriter w;
        w.guid(iid);
        return callWith(*this, Iface::ClassFactory, m::CreateInstance, w,
                        [&](FrameReader &r) { return readInterface(connection(), r, iid, out); });
    }
    HRESULT LockServer(BOOL lock) override
    {
        return callWithValue(*this, Iface::ClassFactory, m::LockServer, uint32_t(lock));
    }

    // IOleObject
    HRESULT SetClientSite(IOleClientSite *site) override
    {
        FrameWriter w;
        // The site crosses as an interface, which lets the remote object call back into this
        // process.
        writeInterface(connection(), w, site, IID_IOleClientSite);
        return call(Iface::OleObject, m::SetClientSite, w);
    }
    HRESULT GetClientSite(IOleClientSite **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        FrameWriter w;
        return callWith(*this, Iface::OleObject, m::GetClientSite, w,
                        [&](FrameReader &r) { return readOut(connection(), r, IID_IOleClientSite, out); });
    }
    HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) override
    {
        FrameWriter w;
        w.string(app);
        w.string(object);
        return call(Iface::OleObject, m::SetHostNames, w);
    }
    HRESULT Close(DWORD saveOption) override { return callWithValue(*this, Iface::OleObject, m::Close, saveOption); }
    // Monikers have no form on the wire, so both moniker methods are answered here, and GetMoniker
    // also clears its output.
    HRESULT SetMoniker(DWORD, void *) override { return E_NOTIMPL; }
    HRESULT GetMoniker(DWORD, DWORD, void **moniker) override
    {
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT InitFromData(IDataObject *data, BOOL creation, DWORD reserved) override
    {
        FrameWriter w;
        writeInterface(connection(), w, data, IID_IDataObject);
        w.i32(creation);
        w.u32(reserved);
        return call(Iface::OleObject, m::InitFromData, w);
    }
    HRESULT GetClipboardData(DWORD, IDataObject **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DoVerb(LONG verb, MSG *, IOleClientSite *activeSite, LONG index, HWND, const RECT *position) override
    {
        // The message and the parent window mean nothing in the other process.
        FrameWriter w;
        w.i32(verb);
        writeInterface(connection(), w, activeSite, IID_IOleClientSite);
        w.i32(index);
        // The flag byte says whether four coordinates follow. Without a rectangle the frame ends
        // with the 0.
        w.u8(position ? 1 : 0);
        if (position) {
            w.i32(position->left);
            w.i32(position->top);
            w.i32(position->right);
            w.i32(position->bottom);
        }
        return call(Iface::OleObject, m::DoVerb, w);
    }
    HRESULT EnumVerbs(IEnumOLEVERB **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        FrameWriter w;
        // The whole verb list comes over in one reply and is then walked by a local enumerator, so
        // Next, Skip and Clone on the result need no further calls.
        std::vector<std::pair<LONG, std::u16string>> verbs;
        const HRESULT hr = callWith(*this, Iface::OleObject, m::EnumVerbs, w, [&](FrameReader &r) {
            const uint32_t n = r.u32();
            // The count comes from the other process. The check in the loop ends it at the first
            // failed read, so a huge count in a short reply does not run its full course.
            for (uint32_t i = 0; i < n && r.ok(); ++i) {
                const LONG id = r.i32();
                std::u16string text;
                // The result is not needed: a missing text leaves the string empty, and a failed
                // read shows in r.ok().
                r.string(text);
                verbs.emplace_back(id, text);
            }
            return r.ok() ? S_OK : kMalformed;
        });
        // Success codes other than S_OK are also returned as they are, with the output left null,
        // because an enumerator goes only with a plain S_OK.
        if (hr != S_OK)
            return hr;
        return createVerbEnumerator(verbs, out);
    }
    HRESULT Update() override
    {
        FrameWriter w;
        return call(Iface::OleObject, m::Update, w);
    }
    HRESULT IsUpToDate() override
    {
        FrameWriter w;
        // The result itself is the answer here, S_OK for yes and S_FALSE for no, so callers must
        // not test it with SUCCEEDED alone. IsDirty works the same way.
        return call(Iface::OleObject, m::IsUpToDate, w);
    }
    HRESULT GetUserClassID(CLSID *out) override
    {
        if (!out)
            return E_POINTER;
        FrameWriter w;
        return callWith(*this, Iface::OleObject, m::GetUserClassID, w, [&](FrameReader &r) {
            *out = r.guid();
            return S_OK;
        });
    }
    HRESULT GetUserType(DWORD form, LPOLESTR *out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        FrameWriter w;
        w.u32(form);
        return callWith(*this, Iface::OleObject, m::GetUserType, w, [&](FrameReader &r) {
            std::u16string text;
            // A missing text is a valid answer and leaves the output null, so callers have to
            // check the pointer even on success.
            if (!r.string(text))
                return S_OK;
            *out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
            // This is a local failure, not a bad reply, so callWith passes it on and keeps the
            // connection.
            if (!*out)
                return E_OUTOFMEMORY;
            std::copy(text.begin(), text.end(), *out);
            (*out)[text.size()] = 0;
            return S_OK;
        });
    }
    HRESULT SetExtent(DWORD aspect, SIZEL *size) override
    {
        if (!size)
            return E_INVALIDARG;
        FrameWriter w;
        w.u32(aspect);
        w.i32(size->cx);
        w.i32(size->cy);
        return call(Iface::OleObject, m::SetExtent, w);
    }
    HRESULT GetExtent(DWORD aspect, SIZEL *size) override
    {
        if (!size)
            return E_INVALIDARG;
        FrameWriter w;
        w.u32(aspect);
        return callWith(*this, Iface::OleObject, m::GetExtent, w, [&](FrameReader &r) {
            size->cx = r.i32();
            size->cy = r.i32();
            return S_OK;
        });
    }
    HRESULT Advise(IAdviseSink *sink, DWORD *connectionOut) override
    {
        if (!sink || !connectionOut)
            return E_INVALIDARG;
        FrameWriter w;
        writeInterface(connection(), w, sink, IID_IAdviseSink);
        // The number is chosen by the remote object and has meaning only there. Unadvise sends the
        // same number back.
        return callForValue(*this, Iface::OleObject, m::Advise, w, connectionOut);
    }
    HRESULT Unadvise(DWORD connectionId) override
    {
        return callWithValue(*this, Iface::OleObject, m::Unadvise, connectionId);
    }
    HRESULT EnumAdvise(IEnumSTATDATA **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetMiscStatus(DWORD aspect, DWORD *status) override
    {
        if (!status)
            return E_POINTER;
        FrameWriter w;
        w.u32(aspect);
        return callForValue(*this, Iface::OleObject, m::GetMiscStatus, w, status);
    }
    HRESULT SetColorScheme(void *) override { return E_NOTIMPL; }

    // IDataObject
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override
    {
        // The medium is cleared before the call goes out, so after a failure the caller finds a
        // null medium that can still be passed to ReleaseStgMedium.
        if (!format || !medium)
            return E_INVALIDARG;
        *medium = STGMEDIUM{};
        FrameWriter w;
        writeFormat(w, *format);
        return callWith(*this, Iface::DataObject, m::GetData, w,
                        [&](FrameReader &r) { return readMedium(connection(), r, *medium); });
    }
    // Filling a medium that the caller supplies has no method number, so callers have to use
    // GetData.
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *format) override
    {
        if (!format)
            return E_INVALIDARG;
        FrameWriter w;
        writeFormat(w, *format);
        return call(Iface::DataObject, m::QueryGetData, w);
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) override
    {
        if (!in || !out)
            return E_INVALIDARG;
        FrameWriter w;
        writeFormat(w, *in);
        return callWith(*this, Iface::DataObject, m::GetCanonicalFormatEtc, w,
                        [&](FrameReader &r) { return readFormat(r, *out) ? S_OK : kMalformed; });
    }
    HRESULT SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) override
    {
        if (!format || !medium)
            return E_INVALIDARG;
        FrameWriter w;
        writeFormat(w, *format);
        writeMedium(connection(), w, *medium);
        const HRESULT hr = call(Iface::DataObject, m::SetData, w);
        // With release set, the medium passes to the receiver on success. The receiver works from
        // what the frame carried, so the local medium is freed here in its place. After a failure
        // it still belongs to the caller.
        if (SUCCEEDED(hr) && release)
            ReleaseStgMedium(medium);
        return hr;
    }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DAdvise(FORMATETC *format, DWORD advf, IAdviseSink *sink, DWORD *connectionOut) override
    {
        if (!format || !sink || !connectionOut)
            return E_INVALIDARG;
        FrameWriter w;
        writeFormat(w, *format);
        w.u32(advf);
        writeInterface(connection(), w, sink, IID_IAdviseSink);
        // As with Advise, the remote object picks the number that DUnadvise takes later.
        return callForValue(*this, Iface::DataObject, m::DAdvise, w, connectionOut);
    }
    HRESULT DUnadvise(DWORD connectionId) override
    {
        return callWithValue(*this, Iface::DataObject, m::DUnadvise, connectionId);
    }
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override
    {
        if (out)
            *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

    // IPersistStorage
    HRESULT GetClassID(CLSID *out) override
    {
        if (!out)
            return E_POINTER;
        FrameWriter w;
        return callWith(*this, Iface::PersistStorage, m::GetClassID, w, [&](FrameReader &r) {
            *out = r.guid();
            return S_OK;
        });
    }
    HRESULT IsDirty() override
    {
        FrameWriter w;
        return call(Iface::PersistStorage, m::IsDirty, w);
    }
    // InitNew, Load and SaveCompleted each send a storage and nothing else, so they share
    // withStorage. Save adds a flag and builds its own frame.
    HRESULT InitNew(IStorage *storage) override { return withStorage(m::InitNew, storage); }
    HRESULT Load(IStorage *storage) override { return withStorage(m::Load, storage); }
    HRESULT Save(IStorage *storage, BOOL sameAsLoad) override
    {
        FrameWriter w;
        // The storage crosses as an interface, so the remote object saves by calling back into the
        // caller's storage, not by returning bytes.
        writeInterface(connection(), w, storage, IID_IStorage);
        w.i32(sameAsLoad);
        return call(Iface::PersistStorage, m::Save, w);
    }
    HRESULT SaveCompleted(IStorage *storage) override { return withStorage(m::SaveCompleted, storage); }
    HRESULT HandsOffStorage() override
    {
        FrameWriter w;
        return call(Iface::PersistStorage, m::HandsOffStorage, w);
    }

    // IOleClientSite
    HRESULT SaveObject() override
    {
        FrameWriter w;
        return call(Iface::OleClientSite, m::SaveObject, w);
    }
    HRESULT GetContainer(IOleContainer **out) override
    {
        if (out)
            *out = nullptr;
        // The container cannot be reached through the proxy, so the site answers as one that does
        // not offer it.
        return E_NOINTERFACE;
    }
    HRESULT ShowObject() override
    {
        FrameWriter w;
        return call(Iface::OleClientSite, m::ShowObject, w);
    }
    HRESULT OnShowWindow(BOOL show) override
    {
        return callWithValue(*this, Iface::OleClientSite, m::OnShowWindow, uint32_t(show));
    }
    HRESULT RequestNewObjectLayout() override
    {
        FrameWriter w;
        return call(Iface::OleClientSite, m::RequestNewObjectLayout, w);
    }

    // IAdviseSink: one-way, nothing comes back.
    void OnDataChange(FORMATETC *format, STGMEDIUM *medium) override
    {
        FrameWriter w;
        // The frame has a place for both a format and a medium, so a null argument is sent as an
        // empty value and the receiver can read the same fields in each case.
        writeFormat(w, format ? *format : FORMATETC{});
        STGMEDIUM none{};
        writeMedium(connection(), w, medium ? *medium : none);
        oneWay(Iface::AdviseSink, m::OnDataChange, w);
    }
    void OnViewChange(DWORD aspect, LONG index) override
    {
        FrameWriter w;
        w.u32(aspect);
        w.i32(index);
        oneWay(Iface::AdviseSink, m::OnViewChange, w);
    }
    // A rename consists of a moniker, which cannot cross, so the notice ends here.
    void OnRename(void *) override {}
    void OnSave() override
    {
        FrameWriter w;
        oneWay(Iface::AdviseSink, m::OnSave, w);
    }
    void OnClose() override
    {
        FrameWriter w;
        oneWay(Iface::AdviseSink, m::OnClose, w);
    }

private:
    // The shared frame of the calls that carry just a storage. The method number has to be one
    // from the PersistStorage enum, since the interface is fixed here.
    HRESULT withStorage(uint16_t methodId, IStorage *storage)
    {
        FrameWriter w;
        writeInterface(connection(), w, storage, IID_IStorage);
        return call(Iface::PersistStorage, methodId, w);
    }
};

// Names elements and passes the work on. It keeps no list of what is open: streams and storages
// come back through open() as interfaces with their own references.
class StorageProxy final : public ProxyCore, public IStorage
{
public:
    using ProxyCore::ProxyCore;
    IUnknown *identity() override { return static_cast<IStorage *>(this); }
    void *as(REFIID iid) override { return iid == IID_IStorage ? static_cast<IStorage *>(this) : nullptr; }
    HRESULT QueryInterface(REFIID iid, void **out) override { return queryInterface(iid, out); }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream **out) override
    {
        // The two reserved arguments are dropped, so just the name and the mode cross.
        return open(m::CreateStream, name, mode, IID_IStream, out);
    }
    HRESULT OpenStream(LPCOLESTR name, void *, DWORD mode, DWORD, IStream **out) override
    {
        return open(m::OpenStream, name, mode, IID_IStream, out);
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage **out) override
    {
        return open(m::CreateStorage, name, mode, IID_IStorage, out);
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage *priority, DWORD mode, void *exclude, DWORD,
                        IStorage **out) override
    {
        // Neither argument has a place in the frame. Ignoring them would open the storage with
        // elements that the caller asked to leave out, so the call is refused.
        if (priority || exclude)
            return STG_E_INVALIDFUNCTION;
        return open(m::OpenStorage, name, mode, IID_IStorage, out);
    }
    HRESULT CopyTo(DWORD excludeCount, const IID *exclude, void *snbExclude, IStorage *target) override
    {
        // Excluding elements by name is not carried and is reported first, so a call that has both
        // a name list and a null target gets STG_E_INVALIDFUNCTION. A null id list is accepted as
        // long as its count is 0.
        if (snbExclude || (excludeCount && !exclude) || !target)
            return snbExclude ? STG_E_INVALIDFUNCTION : STG_E_INVALIDPOINTER;
        FrameWriter w;
        // The count goes first so that the receiver knows how many ids to read before the target.
        w.u32(excludeCount);
        for (DWORD i = 0; i < excludeCount; ++i)
            w.guid(exclude[i]);
        writeInterface(connection(), w, target, IID_IStorage);
        return call(Iface::Storage, m::StorageCopyTo, w);
    }
    HRESULT MoveElementTo(LPCOLESTR name, IStorage *target, LPCOLESTR newName, DWORD flags) override
    {
        FrameWriter w;
        w.string(name);
        writeInterface(connection(), w, target, IID_IStorage);
        w.string(newName);
        w.u32(flags);
        return call(Iface::Storage, m::MoveElementTo, w);
    }
    HRESULT Commit(DWORD flags) override { return callWithValue(*this, Iface::Storage, m::StorageCommit, flags); }
    HRESULT Revert() override
    {
        FrameWriter w;
        return call(Iface::Storage, m::StorageRevert, w);
    }
    HRESULT EnumElements(DWORD, void *, DWORD, IEnumSTATSTG **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DestroyElement(LPCOLESTR name) override
    {
        FrameWriter w;
        w.string(name);
        return call(Iface::Storage, m::DestroyElement, w);
    }
    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override
    {
        FrameWriter w;
        w.string(oldName);
        w.string(newName);
        return call(Iface::Storage, m::RenameElement, w);
    }
    HRESULT SetElementTimes(LPCOLESTR name, const FILETIME *c, const FILETIME *a, const FILETIME *mt) override
    {
        FrameWriter w;
        w.string(name);
        // A null time means that it is to be left alone, which differs from a time of zero, so a
        // flag byte goes with each. The two halves are sent even for a null, which keeps each
        // entry the same size. The order here is the argument order, not the one writeStat uses.
        for (const FILETIME *t : {c, a, mt}) {
            w.u8(t ? 1 : 0);
            w.u32(t ? t->dwLowDateTime : 0);
            w.u32(t ? t->dwHighDateTime : 0);
        }
        return call(Iface::Storage, m::SetElementTimes, w);
    }
    HRESULT SetClass(REFCLSID clsid) override
    {
        FrameWriter w;
        w.guid(clsid);
        return call(Iface::Storage, m::SetClass, w);
    }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override
    {
        FrameWriter w;
        w.u32(bits);
        w.u32(mask);
        return call(Iface::Storage, m::SetStateBits, w);
    }
    HRESULT Stat(STATSTG *stat, DWORD flags) override
    {
        return callForStat(*this, Iface::Storage, m::StorageStat, stat, flags);
    }

private:
    template <class T>
    HRESULT open(uint16_t methodId, LPCOLESTR name, DWORD mode, REFIID iid, T **out)
    {
        // Shared by the four methods that open or create an element. They differ in the method
        // number and in the type of the result, and T has to match iid because readOut casts
        // without checking.
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        FrameWriter w;
        w.string(name);
        w.u32(mode);
        return callWith(*this, Iface::Storage, methodId, w,
                        [&](FrameReader &r) { return readOut(connection(), r, iid, out); });
    }
};

// The position is kept by the remote stream, not here, so everyone who uses the same remote stream
// moves it together. A clone is the way to get a separate one.
class StreamProxy final : public ProxyCore, public IStream
{
public:
    using ProxyCore::ProxyCore;
    IUnknown *identity() override { return static_cast<IStream *>(this); }
    void *as(REFIID iid) override { return iid == IID_IStream ? static_cast<IStream *>(this) : nullptr; }
    HRESULT QueryInterface(REFIID iid, void **out) override { return queryInterface(iid, out); }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT Read(void *buffer, ULONG count, ULONG *read) override
    {
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        // A large read comes in several frames, each within the limit.
        constexpr ULONG kChunk = kMaxFrame / 2;
        // Counts the bytes already placed in the buffer and so also gives the offset for the next
        // part.
        ULONG done = 0;
        HRESULT hr = S_OK;
        // For a count of two and a half chunks this asks for one chunk, another one and then the
        // half. A count of 0 sends nothing and returns S_OK.
        while (done < count) {
            const ULONG want = std::min(kChunk, count - done);
            FrameWriter w;
            w.u32(want);
            size_t got = 0;
            hr = callWith(*this, Iface::Stream, m::Read, w, [&](FrameReader &r) {
                const uint8_t *data = r.bytes(got);
                // More bytes than were asked for would run past the end of the caller's buffer, so
                // such a reply counts as malformed and ends the connection.
                if (!r.ok() || got > want)
                    return kMalformed;
                std::copy(data, data + got, static_cast<uint8_t *>(buffer) + done);
                return S_OK;
            });
            if (FAILED(hr))
                break;
            done += ULONG(got);
            // A short part means that the stream has no more to give now, so no further request is
            // sent.
            if (got < want)
                break;
        }
        // Set after a failure too: parts that arrived before it are in the buffer and the remote
        // position has moved past them.
        if (read)
            *read = done;
        // The result of the last call is returned, so a remote S_FALSE on a short read is kept.
        return hr;
    }
    HRESULT Write(const void *buffer, ULONG count, ULONG *written) override
    {
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        constexpr ULONG kChunk = kMaxFrame / 2;
        ULONG done = 0;
        HRESULT hr = S_OK;
        while (done < count) {
            const ULONG part = std::min(kChunk, count - done);
            FrameWriter w;
            w.bytes(static_cast<const uint8_t *>(buffer) + done, part);
            ULONG took = 0;
            hr = callWith(*this, Iface::Stream, m::Write, w, [&](FrameReader &r) {
                took = r.u32();
                // A remote count above the part sent must not be believed: done could pass count,
                // and count - done would wrap round to a huge unsigned number.
                return took <= part ? S_OK : kMalformed;
            });
            if (FAILED(hr))
                break;
            done += took;
            // If the stream took less than it was given, sending the next part would leave a gap
            // in the data. The caller learns of the short write from the count.
            if (took < part)
                break;
        }
        if (written)
            *written = done;
        return hr;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *position) override
    {
        FrameWriter w;
        // The move is signed, since seeking from the current position or from the end can go
        // backwards.
        w.i64(move.QuadPart);
        w.u32(origin);
        return callWith(*this, Iface::Stream, m::Seek, w, [&](FrameReader &r) {
            // The position is read even when the caller does not want it. Left unread, it would
            // make callWith take the reply for malformed and shut the connection down.
            const uint64_t at = r.u64();
            if (position)
                position->QuadPart = at;
            return S_OK;
        });
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        FrameWriter w;
        w.u64(size.QuadPart);
        return call(Iface::Stream, m::SetSize, w);
    }
    HRESULT CopyTo(IStream *target, ULARGE_INTEGER count, ULARGE_INTEGER *readOut,
                   ULARGE_INTEGER *writtenOut) override
    {
        // Copied here: the bytes pass through this process either way.
        if (!target)
            return STG_E_INVALIDPOINTER;
        // The buffer holds 1 MiB (1 << 20 = 1048576 bytes), which bounds the memory used however
        // large the copy is.
        std::vector<uint8_t> buffer(1 << 20);
        uint64_t left = count.QuadPart, readTotal = 0, writtenTotal = 0;
        HRESULT hr = S_OK;
        while (left > 0) {
            ULONG got = 0, put = 0;
            // The smaller value is taken in 64 bits before narrowing, so a count above 4 GiB is
            // not cut off. With 2.5 MiB left the reads ask for 1 MiB, 1 MiB and 0.5 MiB.
            hr = Read(buffer.data(), ULONG(std::min<uint64_t>(left, buffer.size())), &got);
            // Reading nothing is the end of the source. This lets a caller pass a count larger
            // than the stream to copy all that remains.
            if (FAILED(hr) || got == 0)
                break;
            readTotal += got;
            hr = target->Write(buffer.data(), got, &put);
            // Added before the result is checked, so bytes that the target took in a failing write
            // are still reported.
            writtenTotal += put;
            if (FAILED(hr))
                break;
            left -= got;
        }
        if (readOut)
            readOut->QuadPart = readTotal;
        if (writtenOut)
            writtenOut->QuadPart = writtenTotal;
        // Reaching the end of the source can leave S_FALSE from the last read, which is still a
        // complete copy, so success codes are folded into S_OK.
        return FAILED(hr) ? hr : S_OK;
    }
    HRESULT Commit(DWORD flags) override { return callWithValue(*this, Iface::Stream, m::StreamCommit, flags); }
    HRESULT Revert() override
    {
        FrameWriter w;
        return call(Iface::Stream, m::StreamRevert, w);
    }
    // Region locks have no method number, so callers are told that locking is not supported and no
    // call is made.
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG *stat, DWORD flags) override
    {
        return callForStat(*this, Iface::Stream, m::StreamStat, stat, flags);
    }
    HRESULT Clone(IStream **out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        FrameWriter w;
        // The copy is made by the remote stream and comes back as an interface of its own, with a
        // separate position.
        return callWith(*this, Iface::Stream, m::Clone, w,
                        [&](FrameReader &r) { return readOut(connection(), r, IID_IStream, out); });
    }
};

} // namespace

// Picks the class by the interface through which the object first arrived. The choice is lasting,
// since as() offers only what that class implements.
ProxyCore *makeProxy(const ConnectionPtr &connection, uint64_t object, Iface iface)
{
    switch (iface) {
    case Iface::Storage:
        return new StorageProxy(connection, object);
    case Iface::Stream:
        return new StreamProxy(connection, object);
    // These two do not say which interfaces the object will be used through, so no class can be
    // chosen. Callers have to be ready for null.
    case Iface::ClassObject:
    case Iface::Unknown:
        return nullptr;
    // The remaining interfaces share one class, so an object that arrived as IOleObject can later
    // be asked for IDataObject or IPersistStorage on the same proxy.
    default:
        return new ObjectProxy(connection, object);
    }
}

} // namespace tq::com::channel
