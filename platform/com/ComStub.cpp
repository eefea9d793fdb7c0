/*
 * Carries out calls that arrive as frames on the real COM objects of this process. dispatchCall
 * asks the object for the interface the call names and passes it to that interface's handler,
 * which picks the method by its id. A handler reads the arguments in frame order, checks
 * r.finished() before it touches the object, makes the call and writes the out values to the
 * reply. The HRESULT is the return value and is not written by the handlers. Argument and reply
 * order are part of the protocol, so reads and writes must not be rearranged.
 */
#include "platform/com/Com.h"
#include "platform/com/ComChannel.h"
#include "platform/com/ComConnection.h"
#include "platform/com/ComMedium.h"
#include "platform/com/ComMethods.h"

#include <algorithm>

namespace tq::com::channel {

namespace m = method;

namespace {

// OLE_S_USEREG: the object asks its caller to look in the registry.
constexpr HRESULT kUseRegistry = HRESULT(0x00040000);

// An interface pointer read from a call, released when the call is done.
template <class T>
struct In {
    // Holds one reference for the length of the call. An object that wants to keep the pointer has
    // to AddRef it, as COM requires of in parameters.
    T *p = nullptr;
    // Handlers test this together with r.finished(), so an interface that could not be read ends
    // the call as kMalformed before the object sees it.
    HRESULT hr = S_OK;
    In(Connection &c, FrameReader &r, REFIID iid)
    {
        // The cast from void* adjusts nothing, so T and iid must name the same interface.
        void *v = nullptr;
        hr = readInterface(c, r, iid, &v);
        p = static_cast<T *>(v);
    }
    ~In()
    {
        if (p)
            p->Release();
    }
    // A copy would release the same reference a second time.
    In(const In &) = delete;
    In &operator=(const In &) = delete;
};

// Reads a string argument; a null one stays null.
struct Text {
    std::u16string s;
    // Keeps a null string apart from an empty one, which s alone could not do.
    bool present;
    // Reading happens on construction, so the order in which Text and In variables are declared is
    // the order of the arguments in the frame.
    explicit Text(FrameReader &r) { present = r.string(s); }
    // The pointer refers to s and is valid only as long as this Text lives.
    LPCOLESTR get() const { return present ? s.c_str() : nullptr; }
};

// Stat of a storage or a stream, the name in the reply.
template <class T>
HRESULT statOut(T *object, FrameReader &r, FrameWriter &w)
{
    const DWORD flags = r.u32();
    if (!r.finished())
        return kMalformed;
    STATSTG stat{};
    const HRESULT hr = object->Stat(&stat, flags);
    if (SUCCEEDED(hr))
        writeStat(w, stat);
    // The name was allocated by Stat and belongs to the caller. It is freed after writeStat has
    // used it, and on failure too; the zeroed stat leaves it null if Stat set no name, which
    // CoTaskMemFree accepts.
    CoTaskMemFree(stat.pwcsName);
    return hr;
}

// A call with one 32-bit argument.
template <class Call>
HRESULT withValue(FrameReader &r, Call &&call)
{
    // The value is read before finished() is asked, and call runs only if that check passes, so
    // the lambdas given to this helper need no check of their own.
    const uint32_t value = r.u32();
    return r.finished() ? call(value) : kMalformed;
}

// Takes over the caller's reference: object is released once writeInterface has run, so the caller
// must not use it afterwards. A null object is still passed to writeInterface, and only the
// Release is skipped.
void writeOut(Connection &c, FrameWriter &w, IUnknown *object, REFIID iid)
{
    writeInterface(c, w, object, iid);
    if (object)
        object->Release();
}

HRESULT classFactory(Connection &c, IClassFactory *f, uint16_t methodId, FrameReader &r, FrameWriter &w)
{
    switch (methodId) {
    case m::CreateInstance: {
        const IID iid = r.guid();
        if (!r.finished())
            return kMalformed;
        // Looks the interface up before anything is created; iface itself is not used further. An
        // id that ifaceOf does not know would otherwise produce an object whose pointer this
        // channel has no interface number for.
        Iface iface;
        if (!ifaceOf(iid, iface))
            return E_NOINTERFACE;
        void *out = nullptr;
        // The outer object is always null, so aggregation is not offered through the channel.
        const HRESULT hr = f->CreateInstance(nullptr, iid, &out);
        if (SUCCEEDED(hr))
            writeOut(c, w, static_cast<IUnknown *>(out), iid);
        return hr;
    }
    case m::LockServer:
        return withValue(r, [&](uint32_t lock) { return f->LockServer(BOOL(lock)); });
    default:
        return E_NOTIMPL;
    }
}

HRESULT oleObject(Connection &c, IOleObject *o, uint16_t methodId, FrameReader &r, FrameWriter &w)
{
    switch (methodId) {
    case m::SetClientSite: {
        In<IOleClientSite> site(c, r, IID_IOleClientSite);
        if (!r.finished() || FAILED(site.hr))
            return kMalformed;
        return o->SetClientSite(site.p);
    }
    case m::GetClientSite: {
        if (!r.finished())
            return kMalformed;
        IOleClientSite *site = nullptr;
        const HRESULT hr = o->GetClientSite(&site);
        if (SUCCEEDED(hr))
            writeOut(c, w, site, IID_IOleClientSite);
        return hr;
    }
    case m::SetHostNames: {
        // Declarators are initialised from left to right, so app takes the first string and object
        // the second.
        Text app(r), object(r);
        return r.finished() ? o->SetHostNames(app.get(), object.get()) : kMalformed;
    }
    case m::Close:
        return withValue(r, [&](DWORD option) { return o->Close(option); });
    case m::InitFromData: {
        In<IDataObject> data(c, r, IID_IDataObject);
        // These two reads follow the data object in the frame, which is why site or data results
        // are checked only after the last read.
        const BOOL creation = r.i32();
        const DWORD reserved = r.u32();
        if (!r.finished() || FAILED(data.hr))
            return kMalformed;
        return o->InitFromData(data.p, creation, reserved);
    }
    case m::DoVerb: {
        const LONG verb = r.i32();
        In<IOleClientSite> site(c, r, IID_IOleClientSite);
        const LONG index = r.i32();
        RECT position{};
        // The four coordinates follow only when this byte is not zero. Without them DoVerb gets a
        // null rectangle rather than an empty one.
        const bool hasPosition = r.u8() != 0;
        if (hasPosition) {
            position.left = r.i32();
            position.top = r.i32();
            position.right = r.i32();
            position.bottom = r.i32();
        }
        if (!r.finished() || FAILED(site.hr))
            return kMalformed;
        // The frame has neither a window message nor a parent window, so both parameters are null.
        return o->DoVerb(verb, nullptr, site.p, index, nullptr, hasPosition ? &position : nullptr);
    }
    case m::EnumVerbs: {
        if (!r.finished())
            return kMalformed;
        IEnumOLEVERB *verbs = nullptr;
        HRESULT hr = o->EnumVerbs(&verbs);
        // kUseRegistry has the failure bit clear and so passes SUCCEEDED; it must be compared by
        // value. Success without an enumerator is treated the same way, and both look the verbs up
        // under the class id the object itself reports.
        if (hr == kUseRegistry || (SUCCEEDED(hr) && !verbs)) {
            CLSID clsid{};
            hr = o->GetUserClassID(&clsid);
            if (SUCCEEDED(hr))
                hr = OleRegEnumVerbs(clsid, &verbs);
        }
        if (FAILED(hr))
            return hr;
        std::vector<OLEVERB> list;
        OLEVERB verb{};
        // Asking for one verb at a time allows the null fetched count. Any result other than S_OK
        // ends the list.
        while (verbs->Next(1, &verb, nullptr) == S_OK)
            list.push_back(verb);
        verbs->Release();
        // The count goes ahead of the entries, which is why the verbs are collected first instead
        // of being written as they are enumerated.
        w.u32(uint32_t(list.size()));
        for (OLEVERB &v : list) {
            // Name, flags and attributes travel as one string: a verb &Edit with flags 0 and
            // attributes 2 becomes "&Edit,0,2". A null name leaves the part before the first comma
            // empty.
            std::u16string text = v.lpszVerbName ? v.lpszVerbName : u"";
            text += u"," + toU16(std::to_string(v.fuFlags).c_str()) + u"," + toU16(std::to_string(v.grfAttribs).c_str());
            w.i32(v.lVerb);
            w.string(text.c_str());
            // Next hands the name over to its caller, so it is freed here, after text has taken
            // its copy.
            CoTaskMemFree(v.lpszVerbName);
        }
        return S_OK;
    }
    case m::Update:
        return r.finished() ? o->Update() : kMalformed;
    case m::IsUpToDate:
        return r.finished() ? o->IsUpToDate() : kMalformed;
    case m::GetUserClassID: {
        if (!r.finished())
            return kMalformed;
        CLSID clsid{};
        const HRESULT hr = o->GetUserClassID(&clsid);
        // Written whatever hr is; the zeroed clsid gives the reply a defined value if the object
        // sets none.
        w.guid(clsid);
        return hr;
    }
    case m::GetUserType: {
        const DWORD form = r.u32();
        if (!r.finished())
            return kMalformed;
        LPOLESTR text = nullptr;
        HRESULT hr = o->GetUserType(form, &text);
        // Only this exact code leads to the registry; other results, failures included, go back as
        // the object gave them.
        if (hr == kUseRegistry) {
            CLSID clsid{};
            hr = o->GetUserClassID(&clsid);
            if (SUCCEEDED(hr))
                hr = OleRegGetUserType(clsid, form, &text);
        }
        w.string(text);
        // Whichever of the two calls supplied the text, it comes from the task allocator and is
        // freed once it is in the reply.
        CoTaskMemFree(text);
        return hr;
    }
    case m::SetExtent: {
        const DWORD aspect = r.u32();
        SIZEL size{};
        size.cx = r.i32();
        size.cy = r.i32();
        return r.finished() ? o->SetExtent(aspect, &size) : kMalformed;
    }
    case m::GetExtent: {
        const DWORD aspect = r.u32();
        if (!r.finished())
            return kMalformed;
        SIZEL size{};
        const HRESULT hr = o->GetExtent(aspect, &size);
        // Both numbers are written even when GetExtent fails, as zeros if the object left size
        // alone.
        w.i32(size.cx);
        w.i32(size.cy);
        return hr;
    }
    case m::Advise: {
        In<IAdviseSink> sink(c, r, IID_IAdviseSink);
        if (!r.finished() || FAILED(sink.hr))
            return kMalformed;
        // Starts at 0 because the value is sent back on failure too. The client later passes it to
        // Unadvise to end the connection.
        DWORD connection = 0;
        const HRESULT hr = o->Advise(sink.p, &connection);
        w.u32(connection);
        return hr;
    }
    case m::Unadvise:
        return withValue(r, [&](DWORD connection) { return o->Unadvise(connection); });
    case m::GetMiscStatus: {
        const DWORD aspect = r.u32();
        if (!r.finished())
            return kMalformed;
        DWORD status = 0;
        HRESULT hr = o->GetMiscStatus(aspect, &status);
        // As with the user type, the object can defer to the registry, and hr is then replaced by
        // the result of the lookup.
        if (hr == kUseRegistry) {
            CLSID clsid{};
            hr = o->GetUserClassID(&clsid);
            if (SUCCEEDED(hr))
                hr = OleRegGetMiscStatus(clsid, aspect, &status);
        }
        w.u32(status);
        return hr;
    }
    default:
        return E_NOTIMPL;
    }
}

HRESULT dataObject(Connection &c, IDataObject *d, uint16_t methodId, FrameReader &r, FrameWriter &w)
{
    FORMATETC format{};
    switch (methodId) {
    case m::GetData: {
        if (!readFormat(r, format) || !r.finished())
            return kMalformed;
        STGMEDIUM medium{};
        const HRESULT hr = d->GetData(&format, &medium);
        if (SUCCEEDED(hr)) {
            // The medium returned by GetData is owned here, so it is released after it has been
            // written. On failure there is nothing to write or release.
            writeMedium(c, w, medium);
            ReleaseStgMedium(&medium);
        }
        return hr;
    }
    case m::QueryGetData:
        if (!readFormat(r, format) || !r.finished())
            return kMalformed;
        return d->QueryGetData(&format);
    case m::GetCanonicalFormatEtc: {
        if (!readFormat(r, format) || !r.finished())
            return kMalformed;
        FORMATETC out{};
        const HRESULT hr = d->GetCanonicalFormatEtc(&format, &out);
        writeFormat(w, out);
        return hr;
    }
    case m::SetData: {
        // Zeroed, and so of type TYMED_NULL, before readMedium runs; releasing it on the malformed
        // path is harmless even if nothing was filled in.
        STGMEDIUM medium{};
        if (!readFormat(r, format))
            return kMalformed;
        const HRESULT read = readMedium(c, r, medium);
        // Malformed input is told apart from other read failures: those are returned below with
        // their own code, and SetData is not called.
        if (read == kMalformed || !r.finished()) {
            ReleaseStgMedium(&medium);
            return kMalformed;
        }
        if (FAILED(read))
            return read;
        // TRUE passes ownership of the medium to the object, but only if the call succeeds. After
        // a failure it is still ours and has to be released here; releasing it after success would
        // free it twice.
        const HRESULT hr = d->SetData(&format, &medium, TRUE);
        if (FAILED(hr))
            ReleaseStgMedium(&medium);
        return hr;
    }
    case m::DAdvise: {
        if (!readFormat(r, format))
            return kMalformed;
        const DWORD advf = r.u32();
        // The sink comes after the format and the advise flags in the frame, so both must be read
        // before it.
        In<IAdviseSink> sink(c, r, IID_IAdviseSink);
        if (!r.finished() || FAILED(sink.hr))
            return kMalformed;
        DWORD connection = 0;
        const HRESULT hr = d->DAdvise(&format, advf, sink.p, &connection);
        w.u32(connection);
        return hr;
    }
    case m::DUnadvise:
        return withValue(r, [&](DWORD connection) { return d->DUnadvise(connection); });
    default:
        return E_NOTIMPL;
    }
}

HRESULT persistStorage(Connection &c, IPersistStorage *p, uint16_t methodId, FrameReader &r, FrameWriter &w)
{
    switch (methodId) {
    case m::GetClassID: {
        if (!r.finished())
            return kMalformed;
        CLSID clsid{};
        const HRESULT hr = p->GetClassID(&clsid);
        w.guid(clsid);
        return hr;
    }
    case m::IsDirty:
        return r.finished() ? p->IsDirty() : kMalformed;
    case m::InitNew:
    case m::Load:
    case m::SaveCompleted:
    case m::Save: {
        In<IStorage> storage(c, r, IID_IStorage);
        // Only a Save frame has this flag after the storage. Reading it for the other three would
        // ask for an argument they do not send.
        const BOOL same = methodId == m::Save ? r.i32() : FALSE;
        if (!r.finished() || FAILED(storage.hr))
            return kMalformed;
        if (methodId == m::InitNew)
            return p->InitNew(storage.p);
        if (methodId == m::Load)
            return p->Load(storage.p);
        if (methodId == m::Save)
            return p->Save(storage.p, same);
        // SaveCompleted is the one id left after the three tests above; a new case label added to
        // this group needs its own test before this line.
        return p->SaveCompleted(storage.p);
    }
    case m::HandsOffStorage:
        return r.finished() ? p->HandsOffStorage() : kMalformed;
    default:
        return E_NOTIMPL;
    }
}

// These methods take and return no interface pointers and have no out values, so neither the
// connection nor a reply writer is needed.
HRESULT clientSite(IOleClientSite *s, uint16_t methodId, FrameReader &r)
{
    switch (methodId) {
    case m::SaveObject:
        return r.finished() ? s->SaveObject() : kMalformed;
    case m::ShowObject:
        return r.finished() ? s->ShowObject() : kMalformed;
    case m::OnShowWindow:
        return withValue(r, [&](uint32_t show) { return s->OnShowWindow(BOOL(show)); });
    case m::RequestNewObjectLayout:
        return r.finished() ? s->RequestNewObjectLayout() : kMalformed;
    default:
        return E_NOTIMPL;
    }
}

HRESULT adviseSink(Connection &c, IAdviseSink *s, uint16_t methodId, FrameReader &r)
{
    switch (methodId) {
    case m::OnDataChange: {
        FORMATETC format{};
        STGMEDIUM medium{};
        if (!readFormat(r, format))
            return kMalformed;
        const HRESULT read = readMedium(c, r, medium);
        if (read == kMalformed || !r.finished()) {
            ReleaseStgMedium(&medium);
            return kMalformed;
        }
        s->OnDataChange(&format, &medium);
        // A sink only borrows the medium during the notification, so the medium is released here,
        // after the call.
        ReleaseStgMedium(&medium);
        return S_OK;
    }
    case m::OnViewChange: {
        const DWORD aspect = r.u32();
        const LONG index = r.i32();
        if (!r.finished())
            return kMalformed;
        s->OnViewChange(aspect, index);
        // The sink methods return void. S_OK therefore says that the notification was delivered,
        // not what the sink made of it.
        return S_OK;
    }
    case m::OnSave:
    case m::OnClose:
        if (!r.finished())
            return kMalformed;
        methodId == m::OnSave ? s->OnSave() : s->OnClose();
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

HRESULT storage(Connection &c, IStorage *s, uint16_t methodId, FrameReader &r, FrameWriter &w)
{
    switch (methodId) {
    case m::CreateStream:
    case m::OpenStream:
    case m::CreateStorage:
    case m::OpenStorage: {
        Text name(r);
        const DWORD mode = r.u32();
        if (!r.finished())
            return kMalformed;
        HRESULT hr;
        // All four methods share one frame, a name and a mode; the reserved parameters are filled
        // with 0 or null here. Streams and storages part ways because the out pointer and the
        // interface id written to the reply differ.
        if (methodId == m::CreateStream || methodId == m::OpenStream) {
            IStream *stream = nullptr;
            hr = methodId == m::CreateStream ? s->CreateStream(name.get(), mode, 0, 0, &stream)
                                             : s->OpenStream(name.get(), nullptr, mode, 0, &stream);
            if (SUCCEEDED(hr))
                writeOut(c, w, stream, IID_IStream);
        } else {
            IStorage *child = nullptr;
            hr = methodId == m::CreateStorage ? s->CreateStorage(name.get(), mode, 0, 0, &child)
                                              : s->OpenStorage(name.get(), nullptr, mode, nullptr, 0, &child);
            if (SUCCEEDED(hr))
                writeOut(c, w, child, IID_IStorage);
        }
        return hr;
    }
    case m::StorageCopyTo: {
        const uint32_t count = r.u32();
        std::vector<IID> exclude;
        // r.ok() ends the loop at the first failed read, so a count far larger than the frame
        // cannot keep the vector growing.
        for (uint32_t i = 0; i < count && r.ok(); ++i)
            exclude.push_back(r.guid());
        In<IStorage> target(c, r, IID_IStorage);
        if (!r.finished() || FAILED(target.hr))
            return kMalformed;
        // No list of element names is read from the frame, so only interface ids can be excluded.
        return s->CopyTo(count, exclude.data(), nullptr, target.p);
    }
    case m::MoveElementTo: {
        Text name(r);
        In<IStorage> target(c, r, IID_IStorage);
        // The new name follows the target storage in the frame, so it cannot be declared next to
        // the first name.
        Text newName(r);
        const DWORD flags = r.u32();
        if (!r.finished() || FAILED(target.hr))
            return kMalformed;
        return s->MoveElementTo(name.get(), target.p, newName.get(), flags);
    }
    case m::StorageCommit:
        return withValue(r, [&](DWORD flags) { return s->Commit(flags); });
    case m::StorageRevert:
        return r.finished() ? s->Revert() : kMalformed;
    case m::DestroyElement: {
        Text name(r);
        return r.finished() ? s->DestroyElement(name.get()) : kMalformed;
    }
    case m::RenameElement: {
        Text from(r), to(r);
        return r.finished() ? s->RenameElement(from.get(), to.get()) : kMalformed;
    }
    case m::SetElementTimes: {
        Text name(r);
        FILETIME times[3]{};
        bool present[3]{};
        for (int i = 0; i < 3; ++i) {
            // Both halves of the time are read even if the flag is 0, unlike the optional
            // rectangle of DoVerb, so every slot has the same length. The flag only decides
            // whether a null pointer is passed below, which tells the storage to leave that time
            // unchanged.
            present[i] = r.u8() != 0;
            times[i].dwLowDateTime = r.u32();
            times[i].dwHighDateTime = r.u32();
        }
        if (!r.finished())
            return kMalformed;
        return s->SetElementTimes(name.get(), present[0] ? &times[0] : nullptr, present[1] ? &times[1] : nullptr,
                                  present[2] ? &times[2] : nullptr);
    }
    case m::SetClass: {
        const CLSID clsid = r.guid();
        return r.finished() ? s->SetClass(clsid) : kMalformed;
    }
    case m::SetStateBits: {
        const DWORD bits = r.u32();
        // The mask selects which bits change: bits 1 with mask 3 sets bit 0 and clears bit 1.
        const DWORD mask = r.u32();
        return r.finished() ? s->SetStateBits(bits, mask) : kMalformed;
    }
    case m::StorageStat:
        return statOut(s, r, w);
    default:
        return E_NOTIMPL;
    }
}

HRESULT stream(Connection &c, IStream *s, uint16_t methodId, FrameReader &r, FrameWriter &w)
{
    switch (methodId) {
    case m::Read: {
        const ULONG want = r.u32();
        // The size is checked before the buffer is allocated. Half a frame as the limit bounds the
        // allocation and leaves room in the reply for more than the data.
        if (!r.finished() || want > kMaxFrame / 2)
            return kMalformed;
        std::vector<uint8_t> buffer(want);
        ULONG got = 0;
        const HRESULT hr = s->Read(buffer.data(), want, &got);
        // A short read sends only what arrived: want 4096 and got 100 gives 100 bytes. The min
        // keeps the copy inside the buffer should the object report more than was asked for.
        w.bytes(buffer.data(), std::min(got, want));
        return hr;
    }
    case m::Write: {
        size_t size = 0;
        const uint8_t *data = r.bytes(size);
        if (!r.finished())
            return kMalformed;
        ULONG written = 0;
        const HRESULT hr = s->Write(data, ULONG(size), &written);
        // Sent on failure as well, so the caller can learn of a partial write.
        w.u32(written);
        return hr;
    }
    case m::Seek: {
        LARGE_INTEGER move{};
        // Signed, since a move from the current position or the end can go backwards, for example
        // -10 from the end.
        move.QuadPart = r.i64();
        const DWORD origin = r.u32();
        if (!r.finished())
            return kMalformed;
        ULARGE_INTEGER at{};
        const HRESULT hr = s->Seek(move, origin, &at);
        // The new position is absolute and unsigned. It is written whatever hr is, as 0 if Seek
        // did not set it.
        w.u64(at.QuadPart);
        return hr;
    }
    case m::SetSize: {
        ULARGE_INTEGER size{};
        size.QuadPart = r.u64();
        return r.finished() ? s->SetSize(size) : kMalformed;
    }
    case m::StreamCommit:
        return withValue(r, [&](DWORD flags) { return s->Commit(flags); });
    case m::StreamRevert:
        return r.finished() ? s->Revert() : kMalformed;
    case m::StreamStat:
        return statOut(s, r, w);
    case m::Clone: {
        if (!r.finished())
            return kMalformed;
        IStream *clone = nullptr;
        const HRESULT hr = s->Clone(&clone);
        // A clone goes back as an interface of its own; writeOut gives up the reference that Clone
        // returned.
        if (SUCCEEDED(hr))
            writeOut(c, w, clone, IID_IStream);
        return hr;
    }
    default:
        return E_NOTIMPL;
    }
}

} // namespace

HRESULT dispatchCall(Connection &c, IUnknown *object, Iface iface, uint16_t methodId, FrameReader &args,
                     FrameWriter &reply)
{
    // QueryInterface is the only IUnknown method carried out by a call; other ids are refused here
    // without touching the object.
    if (iface == Iface::Unknown) {
        if (methodId != m::QueryInterface)
            return E_NOTIMPL;
        const IID iid = args.guid();
        if (!args.finished())
            return kMalformed;
        Iface wanted;
        // Checked first, so the object is not asked for an interface that ifaceOf cannot map.
        if (!ifaceOf(iid, wanted))
            return E_NOINTERFACE;
        void *out = nullptr;
        const HRESULT hr = object->QueryInterface(iid, &out);
        if (SUCCEEDED(hr))
            writeOut(c, reply, static_cast<IUnknown *>(out), iid);
        return hr;
    }
    void *p = nullptr;
    // Each call asks the object again, because an IUnknown pointer cannot simply be cast to
    // another interface. The reference gained also keeps the object alive if the call itself drops
    // the others, as Close might.
    if (FAILED(object->QueryInterface(iidOf(iface), &p)) || !p)
        return E_NOINTERFACE;
    HRESULT hr = E_NOTIMPL;
    switch (iface) {
    case Iface::ClassFactory:
        hr = classFactory(c, static_cast<IClassFactory *>(p), methodId, args, reply);
        break;
    case Iface::OleObject:
        hr = oleObject(c, static_cast<IOleObject *>(p), methodId, args, reply);
        break;
    case Iface::DataObject:
        hr = dataObject(c, static_cast<IDataObject *>(p), methodId, args, reply);
        break;
    case Iface::PersistStorage:
        hr = persistStorage(c, static_cast<IPersistStorage *>(p), methodId, args, reply);
        break;
    case Iface::OleClientSite:
        hr = clientSite(static_cast<IOleClientSite *>(p), methodId, args);
        break;
    case Iface::AdviseSink:
        hr = adviseSink(c, static_cast<IAdviseSink *>(p), methodId, args);
        break;
    case Iface::Storage:
        hr = storage(c, static_cast<IStorage *>(p), methodId, args, reply);
        break;
    case Iface::Stream:
        hr = stream(c, static_cast<IStream *>(p), methodId, args, reply);
        break;
    // An interface without a handler keeps the initial E_NOTIMPL and still reaches the Release
    // below.
    default:
        break;
    }
    // Pairs with the QueryInterface above. The handlers return their result instead of releasing
    // p, so an early return inside one of them cannot skip this.
    static_cast<IUnknown *>(p)->Release();
    return hr;
}

} // namespace tq::com::channel
