/*
 * Acts as the OLE container for one equation: it opens or makes the object's storage, has the
 * object's server edit it and writes the result as a .docx or a compound file. start connects
 * everything in a fixed order and enters the Editing state. From then on the object calls back
 * through the site, which saves at once but posts the slower work to a message window. That work
 * waits in a queue until no call to or from the object is running, so the thread has to pump
 * messages. An edit ends in finish, which releases the interfaces and keeps the first error.
 */
#include "OleContainer.h"

#include "DocxDocument.h"
#include "OlePresentation.h"

#include "platform/AtomicFile.h"
#include "platform/com/Com.h"
#include "platform/com/Kernel.h"
#include "platform/com/Messages.h"
#include "platform/gdi/Gdi.h"
#include "platform/storage/StructuredStorage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace {

constexpr UINT kFetchPictureMessage = WM_USER + 1;
constexpr UINT kWriteDocumentMessage = WM_USER + 2;
constexpr UINT kRunPendingMessage = WM_USER + 3;
constexpr UINT kCheckServerMessage = WM_USER + 4;
constexpr char16_t kWindowClass[] = u"TarvequilloOleContainer";

// The window procedure is a plain callback that receives only a window handle; this map leads from
// it back to the container.
std::map<HWND, OleContainer *> &containerWindows()
{
    static std::map<HWND, OleContainer *> windows;
    return windows;
}

std::string hex(HRESULT hr)
{
    // The cast to unsigned prints a failure code in its usual form, for instance E_FAIL as
    // 0x80004005.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(hr));
    return text;
}

std::string describe(HRESULT hr)
{
    switch (hr) {
    case REGDB_E_CLASSNOTREG:
        return "class not registered (" + hex(hr) + ")";
    case CO_E_SERVER_EXEC_FAILURE:
        return "the server did not start (" + hex(hr) + ")";
    case RPC_E_DISCONNECTED:
        return "the server is gone (" + hex(hr) + ")";
    case RPC_E_TIMEOUT:
        return "the server does not answer (" + hex(hr) + ")";
    default:
        return hex(hr);
    }
}

bool endsWithNoCase(const std::string &s, const std::string &tail)
{
    if (s.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), s.end() - long(tail.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The first bytes of a file, to tell a zip package from a compound file.
std::string fileStart(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    // A file that is missing or shorter than four bytes gives a shorter string, so callers check
    // the length first.
    return std::string(head, size_t(in.gcount()));
}

bool readWholeFile(const std::string &path, std::vector<uint8_t> &out, uint64_t limit)
{
    // Opening at the end makes tellg give the size, which is checked against the limit before any
    // memory is taken for it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > limit)
        return false;
    out.resize(size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char *>(out.data()), size));
}

} // namespace

// The container's client site and advise sink: one COM object that outlives
// the container when the object still holds it (an edit left open).
class OleContainer::Site final : public IOleClientSite, public IAdviseSink
{
public:
    explicit Site(OleContainer *owner) : m_owner(owner) {}
    // After this the site answers on its own: SaveObject returns E_UNEXPECTED and the
    // notifications do nothing.
    void detach() { m_owner = nullptr; }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        // Both base interfaces contain IUnknown. COM identifies an object by that pointer, so it
        // has to come from the same base each time.
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite *>(this);
        else if (iid == IID_IAdviseSink)
            *out = static_cast<IAdviseSink *>(this);
        else
            return *out = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // Kept in a local, since the object may be deleted before the count is returned.
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        // Only the container's own reference is left: the object let go of
        // its site, as the channel does for a server that is gone.
        else if (n == 1 && m_owner)
            m_owner->onSiteLetGo();
        return n;
    }

    HRESULT SaveObject() override
    {
        // The scope ends after onSaveObject has returned, so queued work cannot run in the middle
        // of a save.
        Received scope(m_owner, "SaveObject");
        return m_owner ? m_owner->onSaveObject() : E_UNEXPECTED;
    }
    HRESULT GetMoniker(DWORD, DWORD, void **moniker) override
    {
        Received scope(m_owner, "GetMoniker");
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetContainer(IOleContainer **out) override
    {
        Received scope(m_owner, "GetContainer");
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT ShowObject() override
    {
        Received scope(m_owner, "ShowObject");
        if (m_owner)
            m_owner->onShowObject();
        return S_OK;
    }
    HRESULT OnShowWindow(BOOL show) override
    {
        Received scope(m_owner, show ? "OnShowWindow TRUE" : "OnShowWindow FALSE");
        return S_OK;
    }
    HRESULT RequestNewObjectLayout() override
    {
        Received scope(m_owner, "RequestNewObjectLayout");
        return S_OK;
    }

    void OnDataChange(FORMATETC *format, STGMEDIUM *) override
    {
        Received scope(m_owner, "OnDataChange " + std::to_string(format ? format->cfFormat : 0));
        if (m_owner)
            m_owner->onDataChange();
    }
    void OnViewChange(DWORD aspect, LONG index) override
    {
        Received scope(m_owner, "OnViewChange " + std::to_string(aspect) + " " + std::to_string(index));
    }
    void OnRename(void *) override { Received scope(m_owner, "OnRename"); }
    void OnSave() override { Received scope(m_owner, "OnSave"); }
    void OnClose() override { Received scope(m_owner, "OnClose"); }

private:
    // Private, so that Release is the one way to end a site and it can be neither deleted directly
    // nor put on the stack.
    ~Site() = default;
    // One incoming call: logged, and counted while it runs.
    struct Received {
        // Holds its own copy of the owner: if the site is detached during the call, the count is
        // still lowered on the container where it was raised.
        OleContainer *owner;
        Received(OleContainer *o, const std::string &call) : owner(o)
        {
            if (owner)
                owner->enterIncoming("<- " + call);
        }
        ~Received()
        {
            if (owner)
                owner->leaveIncoming();
        }
    };

    OleContainer *m_owner;
    // Starts with the reference of the creator, which finish gives back.
    ULONG m_refs = 1;
};

struct OleContainer::Document {
    DocxDocument docx;
};

OleContainer::OleContainer(std::function<void(const std::string &)> log)
    : m_log(std::move(log)), m_document(std::make_unique<Document>())
{
}

OleContainer::~OleContainer()
{
    // A failed start has already called finish, so only an open edit needs ending here. The map
    // entry goes before the window, so messages sent during its destruction no longer reach this
    // container.
    if (m_state == State::Editing)
        finish("the container ended before the edit");
    if (m_window) {
        containerWindows().erase(m_window);
        DestroyWindow(m_window);
    }
}

// Gives the ProgID to write into the document. A class without a registered name, and "Equation.3"
// in any case, become TarvequilloEquation.1; the length of 10 turns the test for the ending into
// one for the whole name.
std::string OleContainer::documentProgId(REFCLSID clsid)
{
    LPOLESTR progId = nullptr;
    std::string name;
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId)
        name = u16ToUtf8(progId);
    CoTaskMemFree(progId);
    if (name.empty() || (name.size() == 10 && endsWithNoCase(name, "Equation.3")))
        return "TarvequilloEquation.1";
    return name;
}

void OleContainer::note(const std::string &line)
{
    if (m_log)
        m_log(line);
}

// Passes the result through, so it can wrap a call in place. m_lastResult is what writeDocument
// later puts into its messages.
HRESULT OleContainer::logged(const std::string &call, HRESULT hr)
{
    note("-> " + call + " = " + hex(hr));
    m_lastResult = hr;
    return hr;
}

// A call to the object may pump messages before it returns. The depth tells runPending to leave
// its queue alone until then.
HRESULT OleContainer::call(const std::string &name, const std::function<HRESULT()> &fn)
{
    ++m_callDepth;
    const HRESULT hr = fn();
    --m_callDepth;
    return logged(name, hr);
}

// Each failure goes through finish, which releases what has been acquired so far, and the comma
// expression then returns false.
bool OleContainer::start(const OleContainerJob &job)
{
    m_job = job;
    // An edit without an output name writes back to its input.
    if (m_job.mode == OleContainerJob::Mode::Edit && m_job.output.empty())
        m_job.output = m_job.input;

    // The document and the object's storage.
    if (m_job.mode == OleContainerJob::Mode::New) {
        // A new document has no content to look at, so the output's name decides; an existing file
        // is judged by its first bytes instead.
        m_isDocx = endsWithNoCase(m_job.output, ".docx");
        if (m_isDocx)
            m_document->docx = DocxDocument::blank();
        m_class = kEquationObjectClass;
        if (FAILED(stgCreateOnMemory(&m_storage)))
            return finish("cannot make a storage"), false;
    } else {
        const std::string head = fileStart(m_job.input);
        std::vector<uint8_t> bytes;
        std::string error;
        // Zip files start with "PK", so this is taken as a .docx and anything else as a bare
        // compound file.
        if (head.size() >= 2 && head.compare(0, 2, "PK") == 0) {
            m_isDocx = true;
            if (!m_document->docx.read(m_job.input, error))
                return finish(m_job.input + ": " + error), false;
            bytes = m_document->docx.objectStorage();
        } else if (!readWholeFile(m_job.input, bytes, kMaxCompoundFileBytes)) {
            return finish(m_job.input + ": cannot be read"), false;
        }
        if (FAILED(stgOpenOnMemory(bytes.data(), bytes.size(), &m_storage)))
            return finish(m_job.input + ": the object's storage is not a compound file"), false;
        if (FAILED(ReadClassStg(m_storage, &m_class)) || m_class == GUID_NULL)
            return finish(m_job.input + ": the object's storage names no class"), false;
    }

    // A window class is registered once per process; later containers reuse the result.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &OleContainer::windowProc;
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassW(&windowClass) != 0;
    }();
    // HWND_MESSAGE makes a window that is never shown and only receives messages.
    m_window = registered ? CreateWindowExW(0, kWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)
                          : nullptr;
    if (!m_window)
        return finish("cannot make the container's window"), false;
    containerWindows()[m_window] = this;

    // Create by the storage's class, load, connect, activate.
    const std::string classText = u16ToUtf8(guidString(m_class));
    HRESULT hr = call("CoCreateInstance " + classText + " CLSCTX_LOCAL_SERVER IOleObject", [&] { return CoCreateInstance(m_class, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject,
                                         reinterpret_cast<void **>(&m_object)); });
    if (FAILED(hr))
        return finish("cannot create an object of class " + classText + ": " + describe(hr)), false;
    hr = call("QueryInterface IPersistStorage", [&] { return m_object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void **>(&m_persist)); });
    if (FAILED(hr))
        return finish("the object cannot be stored: " + describe(hr)), false;
    hr = call("QueryInterface IDataObject", [&] { return m_object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&m_data)); });
    if (FAILED(hr))
        return finish("the object gives no data: " + describe(hr)), false;
    // An object with IPersistStorage must be given its storage exactly once, by InitNew or Load,
    // before it can be asked to save.
    if (m_job.mode == OleContainerJob::Mode::New)
        hr = call("InitNew", [&] { return m_persist->InitNew(m_storage); });
    else
        hr = call("Load", [&] { return m_persist->Load(m_storage); });
    if (FAILED(hr))
        return finish("the object cannot take its storage: " + describe(hr)), false;

    m_site = new Site(this);
    hr = call("SetClientSite", [&] { return m_object->SetClientSite(m_site); });
    if (SUCCEEDED(hr))
        hr = call("Advise", [&] { return m_object->Advise(m_site, &m_adviseConnection); });
    FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    if (SUCCEEDED(hr))
        hr = call("DAdvise CF_METAFILEPICT", [&] { return m_data->DAdvise(&format, 0, m_site, &m_dataConnection); });
    if (FAILED(hr))
        return finish("the object cannot be connected: " + describe(hr)), false;
    // Set before DoVerb, because the object may call back while the verb runs, and the callbacks
    // ignore whatever arrives outside Editing.
    m_state = State::Editing;
    hr = call("DoVerb 0", [&] { return m_object->DoVerb(OLEIVERB_PRIMARY, nullptr, m_site, 0, nullptr, nullptr); });
    if (FAILED(hr))
        return finish("the object cannot be opened for editing: " + describe(hr)), false;
    // Work that arrived during DoVerb was held back by the call depth and runs now. It may already
    // write the document and finish, so true does not mean that the edit is still open.
    runPending();
    return true;
}

HRESULT OleContainer::onSaveObject()
{
    if (m_state != State::Editing)
        return E_UNEXPECTED;
    // TRUE says the target is the storage the object was loaded from. After Save the object may
    // not touch it until SaveCompleted, and the null there means that it keeps the same storage.
    HRESULT hr = call("Save same-as-load", [&] { return m_persist->Save(m_storage, TRUE); });
    if (FAILED(hr)) {
        m_saveFailed = true;
        return hr;
    }
    call("SaveCompleted", [&] { return m_persist->SaveCompleted(nullptr); });
    const std::vector<uint8_t> ole = embeddedOleStream();
    // The container adds this stream itself, after the object's own data. A failure is remembered
    // like a failed Save and keeps writeDocument from writing.
    hr = logged("write \\1Ole", stgWriteStream(m_storage, u"\x01Ole", ole));
    if (FAILED(hr))
        m_saveFailed = true;
    return hr;
}

// The object tells of changes from inside its own calls: the picture is
// fetched and the document written once those calls have returned.
void OleContainer::onDataChange()
{
    if (m_state == State::Editing)
        PostMessageW(m_window, kFetchPictureMessage, 0, 0);
}

void OleContainer::onShowObject()
{
    // ShowObject is what triggers the write, and with it the end of the edit; a data change only
    // refreshes the picture.
    if (m_state == State::Editing)
        PostMessageW(m_window, kWriteDocumentMessage, 0, 0);
}

// Nothing else tells of a server that died mid-edit, and the end of input
// may never come: whether the object still answers is asked once the calls
// under way have returned.
void OleContainer::onSiteLetGo()
{
    if (m_state == State::Editing && m_window)
        PostMessageW(m_window, kCheckServerMessage, 0, 0);
}

void OleContainer::checkServer()
{
    if (m_state != State::Editing)
        return;
    const HRESULT hr = call("IsUpToDate", [&] { return m_object->IsUpToDate(); });
    // Only these two results mean that the server is lost. Any other, even a failure, shows that
    // it still answers, and the edit goes on.
    if (hr == RPC_E_DISCONNECTED || hr == RPC_E_TIMEOUT)
        finish(describe(hr) + "; nothing written");
}

LRESULT OleContainer::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto it = containerWindows().find(window);
    // Messages that arrive while the window is being created come before its map entry exists and
    // get the default handling.
    if (it == containerWindows().end())
        return DefWindowProcW(window, message, wParam, lParam);
    // These three add an entry to the queue; kRunPendingMessage adds none and only gives waiting
    // entries another chance.
    if (message == kFetchPictureMessage || message == kWriteDocumentMessage || message == kCheckServerMessage)
        it->second->schedule(message);
    else if (message == kRunPendingMessage)
        it->second->runPending();
    else
        return DefWindowProcW(window, message, wParam, lParam);
    return 0;
}

void OleContainer::schedule(UINT work)
{
    m_pending.push_back(work);
    // A call to or from the object that pumps this queue (DoVerb waiting for
    // the editor, a call across processes) may still be on the stack: the
    // work runs when it has returned.
    runPending();
}

void OleContainer::enterIncoming(const std::string &line)
{
    note(line);
    ++m_incomingDepth;
}

void OleContainer::leaveIncoming()
{
    // Work that came in during the call runs after it, from the queue.
    if (--m_incomingDepth == 0 && !m_pending.empty() && m_window)
        PostMessageW(m_window, kRunPendingMessage, 0, 0);
}

void OleContainer::runPending()
{
    while (!m_pending.empty() && m_callDepth == 0 && m_incomingDepth == 0) {
        const UINT work = m_pending.front();
        // Removed before it runs, because the work calls the object and may lead back here. Such a
        // nested call finds the depth above zero, leaves its entry in the queue, and this loop
        // takes it up afterwards, in order of arrival.
        m_pending.erase(m_pending.begin());
        if (work == kFetchPictureMessage)
            fetchPicture();
        else if (work == kCheckServerMessage)
            checkServer();
        else
            writeDocument();
    }
}

void OleContainer::fetchPicture()
{
    if (m_state != State::Editing)
        return;
    FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    // On success the medium belongs to the caller, so the metafile and the memory holding it are
    // freed below, whether or not the picture can be used.
    const HRESULT hr = call("GetData CF_METAFILEPICT", [&] { return m_data->GetData(&format, &medium); });
    if (FAILED(hr))
        return;
    std::vector<uint8_t> wmf;
    SIZEL extent{};
    if (medium.tymed == TYMED_MFPICT && medium.hMetaFilePict) {
        if (auto *picture = static_cast<METAFILEPICT *>(GlobalLock(medium.hMetaFilePict))) {
            extent = SIZEL{picture->xExt, picture->yExt};
            // The first call, without a buffer, gives the size. If the second does not deliver
            // exactly that many bytes, the picture counts as missing.
            wmf.resize(GetMetaFileBitsEx(picture->hMF, 0, nullptr));
            if (wmf.empty() || GetMetaFileBitsEx(picture->hMF, UINT(wmf.size()), wmf.data()) != wmf.size())
                wmf.clear();
            // The metafile handle is stored inside the global block, and freeing the block would
            // not free the metafile; it has to go first.
            DeleteMetaFile(picture->hMF);
            GlobalUnlock(medium.hMetaFilePict);
        }
        GlobalFree(medium.hMetaFilePict);
    }
    if (medium.pUnkForRelease)
        medium.pUnkForRelease->Release();
    if (wmf.empty()) {
        note("-- the object's data holds no metafile");
        return;
    }
    // The picture is taken over only once the storage has its copy, so the two agree. On failure
    // the previous picture stays.
    if (SUCCEEDED(logged("write \\2OlePres000", stgWriteStream(m_storage, u"\x02OlePres000",
                                                                metafilePresentationStream(wmf, extent)))))
        m_wmf = std::move(wmf);
}

void OleContainer::writeDocument()
{
    if (m_state != State::Editing)
        return;
    if (m_saveFailed)
        return finish("the object could not be saved: " + describe(m_lastResult) + "; nothing written");
    // No data change may have been reported yet, for instance when the equation was left as it
    // was, so the picture is asked for once here.
    if (m_wmf.empty())
        fetchPicture();
    if (m_wmf.empty())
        return finish("the object gives no picture; nothing written");
    SIZEL extent{};
    if (FAILED(call("GetExtent", [&] { return m_object->GetExtent(DVASPECT_CONTENT, &extent); })))
        return finish("the object gives no size: " + describe(m_lastResult) + "; nothing written");

    // By now the storage holds the object's saved data and the presentation stream of the picture,
    // and both go out in one block of bytes.
    std::vector<uint8_t> storage;
    if (FAILED(stgSaveToBytes(m_storage, storage)))
        return finish("the object's storage cannot be written; nothing written");
    std::string error;
    if (m_isDocx) {
        // The metafile bits alone carry no size, so the document's copy gets a placeable header
        // made from the extent. An empty result means that none could be made.
        const std::vector<uint8_t> picture = placeableWmf(m_wmf, extent);
        if (picture.empty())
            return finish("the object's picture has no size; nothing written");
        // setObject changes only the package in memory; if it fails, write is skipped and the
        // output file is left alone.
        if (!m_document->docx.setObject(storage, picture, extent, documentProgId(m_class), error)
            || !m_document->docx.write(m_job.output, error))
            return finish(m_job.output + ": " + error);
    } else if (!platform::writeFileAtomically(m_job.output, storage.data(), storage.size(), 0666, true)) {
        return finish(m_job.output + ": cannot be written");
    }
    note("-- wrote " + m_job.output);
    // Set before finish, which would otherwise take a server that has already gone for an edit
    // without a change.
    m_written = true;
    finish();
}

void OleContainer::endOfInput()
{
    if (m_state != State::Editing)
        return;
    // Ends without an error of its own; only a server found to be gone during Close adds one.
    note("-- end of input: the edit ends without writing");
    finish();
}

void OleContainer::finish(const std::string &error)
{
    if (m_state == State::Finished)
        return;
    // Set before Close, during which the object may call back: a save or a notification arriving
    // then is refused, and a nested finish returns at once.
    m_state = State::Finished;
    if (!error.empty() && m_error.empty())
        m_error = error;
    if (m_object) {
        const HRESULT hr = call("Close OLECLOSE_NOSAVE", [&] { return m_object->Close(OLECLOSE_NOSAVE); });
        // A lost connection is worth reporting only if nothing was written and no earlier error
        // explains the end.
        if (hr == RPC_E_DISCONNECTED && !m_written && m_error.empty())
            m_error = "the edit ended without a change: " + describe(hr);
    }
    if (m_data) {
        m_data->Release(), m_data = nullptr;
        note("-> Release IDataObject");
    }
    if (m_persist) {
        m_persist->Release(), m_persist = nullptr;
        note("-> Release IPersistStorage");
    }
    if (m_object) {
        m_object->Release(), m_object = nullptr;
        note("-> Release IOleObject");
    }
    // The site leaves with the container: an object that still holds it (an
    // edit left open) finds no owner behind it.
    if (m_site)
        m_site->detach(), m_site->Release(), m_site = nullptr;
    // Goes last, after the object's interfaces, since the object worked on this storage.
    if (m_storage)
        m_storage->Release(), m_storage = nullptr;
}
