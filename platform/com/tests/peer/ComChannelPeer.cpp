// The other process of the channel tests. Started by COM with "-Embedding"
// it serves a small embeddable class; "client" makes one object in that
// server and waits to be killed ("client CLSID" describes another class's
// object and ends); "raw PATH KIND" talks frames to a socket
// directly and reports how the server answered (0 answered, 3 closed).
#include "platform/com/Com.h"
#include "platform/com/ComChannelFrame.h"
#include "platform/com/ComMedium.h"
#include "platform/com/Kernel.h"
#include "platform/com/Messages.h"
#include "platform/gdi/Gdi.h"
#include "ComChannelPeerClass.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Counts the TestObjects now alive: the constructor adds one, the destructor takes one off.
// GetMiscStatus reports it, so a test in another process can tell whether dropping its references
// really destroyed the object here.
std::atomic<int> g_live{0};

// One object behind three interfaces, with a single reference count and a single text. Load fills
// m_text from storage, GetData hands it out as a metafile comment or as plain bytes, and Save
// writes it back with a suffix, so a test can follow the same bytes through each path.
class TestObject final : public IOleObject, public IDataObject, public IPersistStorage
{
public:
    TestObject() { ++g_live; }
    ~TestObject()
    {
        if (m_site)
            m_site->Release();
        if (m_sink)
            m_sink->Release();
        --g_live;
    }
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        // Each of the three bases brings its own IUnknown, so the cast has to name one of them.
        // IUnknown is always answered through IOleObject, because COM compares IUnknown pointers
        // to decide whether two interfaces belong to the same object.
        if (iid == IID_IUnknown || iid == IID_IOleObject)
            *out = static_cast<IOleObject *>(this);
        else if (iid == IID_IDataObject)
            *out = static_cast<IDataObject *>(this);
        else if (iid == IID_IPersistStorage)
            *out = static_cast<IPersistStorage *>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The new count is kept in a local because the object may be gone after the delete, and
        // m_refs must not be read then.
        const ULONG n = --m_refs;
        if (!n)
            delete this;
        return n;
    }

    HRESULT SetClientSite(IOleClientSite *site) override
    {
        // The new site is referenced before the old one is released. If the same site is set
        // twice, releasing first could drop its last reference. A null site simply clears the
        // field.
        if (site)
            site->AddRef();
        if (m_site)
            m_site->Release();
        m_site = site;
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite **out) override
    {
        *out = m_site;
        // The caller gets a reference of its own. Without a site the result is a null pointer and
        // still S_OK.
        if (m_site)
            m_site->AddRef();
        return S_OK;
    }
    HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR) override
    {
        // Kept only so that GetUserType can append it, which shows the caller that the string
        // arrived. A null name becomes an empty one.
        m_host = app ? app : u"";
        return S_OK;
    }
    HRESULT Close(DWORD) override { return S_OK; }
    HRESULT SetMoniker(DWORD, void *) override { return E_NOTIMPL; }
    HRESULT GetMoniker(DWORD, DWORD, void **) override { return E_NOTIMPL; }
    HRESULT InitFromData(IDataObject *, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT GetClipboardData(DWORD, IDataObject **) override { return E_NOTIMPL; }
    // Calls back into the container while the container waits for this call.
    HRESULT DoVerb(LONG verb, MSG *, IOleClientSite *, LONG, HWND, const RECT *) override
    {
        // Only verb 0 is carried out. kInvalidVerb has its top bit clear and so passes
        // SUCCEEDED(); a caller must compare the value itself to notice the refusal.
        if (verb != 0)
            return kInvalidVerb;
        if (!m_site)
            return E_UNEXPECTED;
        // ShowObject runs only if SaveObject succeeded, while the sink is told of a view change in
        // both cases. The returned code is that of the last site call made.
        HRESULT hr = m_site->SaveObject();
        if (SUCCEEDED(hr))
            hr = m_site->ShowObject();
        if (m_sink)
            m_sink->OnViewChange(DVASPECT_CONTENT, -1);
        return hr;
    }
    HRESULT EnumVerbs(IEnumOLEVERB **) override { return E_NOTIMPL; }
    HRESULT Update() override { return S_OK; }
    HRESULT IsUpToDate() override { return S_OK; }
    HRESULT GetUserClassID(CLSID *out) override
    {
        *out = kPeerClass;
        return S_OK;
    }
    HRESULT GetUserType(DWORD, LPOLESTR *out) override
    {
        // The size is in bytes and includes the terminator: the prefix has 16 characters, so with
        // the host name "Test" the text has 20 and the block (20 + 1) * 2 = 42 bytes. It comes
        // from CoTaskMemAlloc because the caller frees it with CoTaskMemFree, as client() does.
        const std::u16string text = u"Peer object for " + m_host;
        *out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * 2));
        std::copy(text.begin(), text.end(), *out);
        (*out)[text.size()] = 0;
        return S_OK;
    }
    HRESULT SetExtent(DWORD, SIZEL *size) override
    {
        m_extent = *size;
        return S_OK;
    }
    HRESULT GetExtent(DWORD, SIZEL *size) override
    {
        *size = m_extent;
        return S_OK;
    }
    HRESULT Advise(IAdviseSink *sink, DWORD *connection) override
    {
        // There is room for one sink, so a second Advise replaces the first. The connection number
        // is the same each time, which is why Unadvise can ignore its argument. As with the site,
        // the new reference is taken before the old one is dropped.
        sink->AddRef();
        if (m_sink)
            m_sink->Release();
        m_sink = sink;
        *connection = 7;
        return S_OK;
    }
    HRESULT Unadvise(DWORD) override
    {
        if (m_sink)
            m_sink->Release();
        // Must be cleared, or DoVerb would call, and the destructor release again, a sink that is
        // no longer held.
        m_sink = nullptr;
        return S_OK;
    }
    HRESULT EnumAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
    // Test hooks: how many objects live, and which process serves.
    HRESULT GetMiscStatus(DWORD aspect, DWORD *status) override
    {
        *status = aspect == kAskLiveObjects ? DWORD(g_live.load()) : aspect == kAskProcess ? DWORD(getpid()) : 0;
        return S_OK;
    }
    HRESULT SetColorScheme(void *) override { return E_NOTIMPL; }

    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override
    {
        // The text travels as a comment record inside the metafile. There are two handles in the
        // result: the global block, and the metafile named by the METAFILEPICT within it.
        // CloseMetaFile ends the recording and yields the inner handle, so the Escape has to come
        // before it.
        if (format->cfFormat == CF_METAFILEPICT) {
            HDC dc = CreateMetaFileW(nullptr);
            Escape(dc, MFCOMMENT, int(m_text.size()), m_text.data(), nullptr);
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
            auto *picture = static_cast<METAFILEPICT *>(GlobalLock(block));
            *picture = METAFILEPICT{MM_ANISOTROPIC, m_extent.cx, m_extent.cy, CloseMetaFile(dc)};
            GlobalUnlock(block);
            medium->tymed = TYMED_MFPICT;
            medium->hMetaFilePict = block;
            // With no pUnkForRelease, the receiver owns the medium and frees it.
            medium->pUnkForRelease = nullptr;
            return S_OK;
        }
        if (format->cfFormat == kTextFormat) {
            // Holds the bare bytes with no terminator: the initial text "empty" takes a block of 5
            // bytes.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_text.size());
            std::memcpy(GlobalLock(block), m_text.data(), m_text.size());
            GlobalUnlock(block);
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = block;
            medium->pUnkForRelease = nullptr;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *format) override
    {
        // Must name the same formats that GetData serves.
        return format->cfFormat == CF_METAFILEPICT || format->cfFormat == kTextFormat ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_NOCONNECTION; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return OLE_E_ADVISENOTSUPPORTED; }

    HRESULT GetClassID(CLSID *out) override
    {
        *out = kPeerClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage *) override { return S_OK; }
    // Reads "Text" from the container's storage through the channel.
    HRESULT Load(IStorage *storage) override
    {
        IStream *stream = nullptr;
        // If the stream cannot be opened, the storage's own error goes back and m_text keeps its
        // old value.
        HRESULT hr = storage->OpenStream(u"Text", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
        if (FAILED(hr))
            return hr;
        STATSTG stat{};
        // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here. Only
        // the size is wanted, to make m_text large enough before reading into it.
        hr = stream->Stat(&stat, STATFLAG_NONAME);
        m_text.assign(size_t(stat.cbSize.QuadPart), '\0');
        ULONG read = 0;
        if (SUCCEEDED(hr))
            hr = stream->Read(m_text.data(), ULONG(m_text.size()), &read);
        stream->Release();
        // A short read counts as a failure even if Read itself succeeded: 10 bytes out of 12 give
        // STG_E_READFAULT.
        return SUCCEEDED(hr) && read == m_text.size() ? S_OK : STG_E_READFAULT;
    }
    HRESULT Save(IStorage *storage, BOOL) override
    {
        IStream *stream = nullptr;
        // STGM_CREATE replaces an existing "Text", so a shorter text leaves no tail of the old one
        // behind.
        HRESULT hr = storage->CreateStream(u"Text", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
        if (FAILED(hr))
            return hr;
        // The suffix tells data that went through Save from data that was merely loaded: "empty"
        // is stored as "empty saved". m_text is left alone, so saving twice does not add it twice.
        const std::string saved = m_text + " saved";
        ULONG written = 0;
        hr = stream->Write(saved.data(), ULONG(saved.size()), &written);
        stream->Release();
        return hr;
    }
    HRESULT SaveCompleted(IStorage *) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

private:
    // Starts at one, the reference of whoever called new; CreateInstance gives it up after its
    // QueryInterface.
    std::atomic<ULONG> m_refs{1};
    IOleClientSite *m_site = nullptr;
    IAdviseSink *m_sink = nullptr;
    std::u16string m_host;
    std::string m_text = "empty";
    // In units of 0.01 mm, as OLE extents are: 25.4 mm by 12.7 mm, or one inch by half an inch.
    SIZEL m_extent{2540, 1270};
};

// Lives as a static in serve() until the process ends, so its references are not counted: AddRef
// and Release return fixed values and QueryInterface adds nothing.
class Factory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *object = new TestObject;
        // On success the count goes from 1 to 2 and Release brings it back to 1, held by the
        // caller. If the interface is refused, Release takes it to 0 and the object deletes
        // itself, so the failure path needs no cleanup of its own.
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

int serve()
{
    CoInitialize(nullptr);
    static Factory factory;
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(kPeerClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
        return 1;
    // Comes after the registration, so the class is in place before activation requests are let
    // in.
    CoResumeClassObjects();
    MSG msg;
    // Pumps messages to keep the process alive as a server; it ends when GetMessageW returns 0 for
    // a quit message.
    while (GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    return 0;
}

// With a class id: creates that class's object and prints what it says of
// itself (a check by hand against any server).
int client(const char *classId)
{
    CoInitialize(nullptr);
    CLSID clsid = kPeerClass;
    // Without an argument clsid stays kPeerClass. An unreadable class id ends with 2, apart from
    // the 1 for a failed creation.
    if (classId && FAILED(CLSIDFromString(toU16(classId).c_str(), &clsid)))
        return 2;
    IOleObject *object = nullptr;
    const HRESULT hr
        = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, reinterpret_cast<void **>(&object));
    if (FAILED(hr)) {
        std::printf("failed %08x\n", unsigned(hr));
        return 1;
    }
    if (classId) {
        CLSID user{};
        SIZEL extent{};
        LPOLESTR type = nullptr;
        // Each call keeps its own result and all three are printed, so one unsupported method does
        // not hide the others. The outputs are preset because a failing call may leave them
        // untouched.
        const HRESULT a = object->GetUserClassID(&user);
        const HRESULT b = object->GetExtent(DVASPECT_CONTENT, &extent);
        const HRESULT c = object->GetUserType(USERCLASSTYPE_FULL, &type);
        std::printf("class %s %08x extent %d x %d %08x type %s %08x\n", u16ToUtf8(guidString(user)).c_str(),
                    unsigned(a), int(extent.cx), int(extent.cy), unsigned(b), type ? u16ToUtf8(type).c_str() : "-",
                    unsigned(c));
        CoTaskMemFree(type);
        object->Release();
        return 0;
    }
    DWORD pid = 0;
    // Asks the object, so the number printed is the server's process id and not this one's.
    object->GetMiscStatus(kAskProcess, &pid);
    std::printf("ready %u\n", unsigned(pid));
    // Output to a pipe is buffered, and the process now stays in the loop; without the flush a
    // waiting test would not see the line.
    std::fflush(stdout);
    MSG msg;
    // The object is still referenced here, so killing this process leaves the server with an
    // object whose client has vanished.
    while (GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    return 0;
}

// 0: a reply came; 3: the server closed the connection; 4: neither.
int raw(const char *path, const std::string &kind)
{
    using namespace tq::com::channel;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies one byte less than the field holds; as address starts out zeroed, the path always
    // ends in a null.
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return 2;
    FrameWriter w;
    std::vector<uint8_t> frame;
    if (kind == "valid" || kind == "unknownobject" || kind == "badtype") {
        if (kind == "valid") {
            w.guid(kPeerClass);
            w.guid(IID_IClassFactory);
            frame = w.finish(FrameType::Call, Iface::ClassObject, 0, 1, 0);
        } else {
            // Object 2 is the test's object, handed out on the test's own
            // connection: on this one it means nothing.
            frame = w.finish(FrameType::Call, Iface::OleObject, 12, 1, 2);
            // Patched after finish(), so the frame differs from "unknownobject" in this one byte,
            // which follows the four length bytes.
            if (kind == "badtype")
                frame[4] = 9;
        }
    } else if (kind == "oversize") {
        frame = w.finish(FrameType::Call, Iface::ClassObject, 0, 1, 0);
        // Only the claimed length changes; the bytes sent are still those of a call without
        // arguments.
        const uint32_t length = kMaxFrame;
        std::memcpy(frame.data(), &length, 4);
    } else if (kind == "truncatedcall") {
        // A class-object request whose arguments stop half-way.
        w.u32(1);
        frame = w.finish(FrameType::Call, Iface::ClassObject, 0, 1, 0);
    }
    // MSG_NOSIGNAL turns a write to a closed socket into an error return instead of a SIGPIPE that
    // would end the process, so it can be reported as 3.
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size()))
        return 3;
    pollfd p{fd, POLLIN, 0};
    // Waits up to ten seconds. A close by the server also wakes poll; recv then returns 0 and the
    // result is 3, not 4.
    if (::poll(&p, 1, 10000) <= 0)
        return 4;
    uint8_t header[kHeaderSize];
    size_t got = 0;
    // A stream socket may deliver the header in pieces, so reading goes on until it is complete.
    while (got < sizeof header) {
        const ssize_t n = ::recv(fd, header + got, sizeof header - got, 0);
        if (n <= 0)
            return 3;
        got += size_t(n);
    }
    FrameHeader h;
    if (!parseHeader(header, sizeof header, h) || h.type != FrameType::Reply)
        return 5;
    uint8_t hr[4];
    if (::recv(fd, hr, 4, MSG_WAITALL) != 4)
        return 3;
    // The reply body begins with the result code, lowest byte first. Printing from the last byte
    // back gives the usual form: 02 40 00 80 comes out as 80004002.
    std::printf("%02x%02x%02x%02x\n", hr[3], hr[2], hr[1], hr[0]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A test that fails half-way leaves no server behind for long.
    ::alarm(120);
    // The switch is looked for at every position and before the other modes, so further arguments
    // next to it do not matter.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-Embedding") == 0)
            return serve();
    if (argc >= 2 && std::strcmp(argv[1], "client") == 0)
        return client(argc >= 3 ? argv[2] : nullptr);
    if (argc >= 4 && std::strcmp(argv[1], "raw") == 0)
        return raw(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s -Embedding | client [CLSID] | raw PATH KIND\n", argv[0]);
    return 2;
}
