/*
 * Carries out the embedded object's activation, drawing, data transfer and change notices. DoVerb
 * sends the payload to the editor, and applyEditResult later takes the answer, replaces payload
 * and picture, and has the container save and redraw. ensurePicture sees to it that there are
 * picture bytes where possible, and currentPicture turns them into a cached metafile that both
 * GetData and onDraw use. m_extent ties these together: it follows the picture's frame or the
 * container's SetExtent and scales what is handed out.
 */
#include "office/TarvequilloEquationObject.h"

#include "office/OleBridge.h"
#include "office/OlePicture.h"
#include "office/OleServerModule.h"
#include "office/OleServerRegistration.h"
#include "platform/com/Com.h"
#include "platform/com/Kernel.h"
#include "platform/gdi/Gdi.h"

#include <atomic>

namespace {

// Raised in the constructor and lowered in the destructor, so objects still held by a container
// count too.
std::atomic<int> g_liveObjects{0};

// Clears the pointer before calling Release, so a call that comes back into this object meanwhile
// finds null rather than a reference being dropped.
template <class T>
void releaseInto(T *&pointer)
{
    if (pointer) {
        T *old = pointer;
        pointer = nullptr;
        old->Release();
    }
}

} // namespace

int liveEquationObjectCount()
{
    return g_liveObjects.load();
}

// The reference count starts at 0, so the creator must take a reference, for example through
// QueryInterface, before anything calls Release. The module lock taken here is paired with
// releaseModuleReference in the destructor.
TarvequilloEquationObject::TarvequilloEquationObject()
{
    ++g_liveObjects;
    lockModule();
}

TarvequilloEquationObject::~TarvequilloEquationObject()
{
    releaseStorage();
    if (m_cachedPicture)
        DeleteEnhMetaFile(m_cachedPicture);
    releaseInto(m_site);
    releaseInto(m_ambient);
    releaseInto(m_viewSink);
    releaseInto(m_oleAdvise);
    releaseInto(m_dataAdvise);
    --g_liveObjects;
    releaseModuleReference();
}

HRESULT TarvequilloEquationObject::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    // IUnknown goes through the same base on each request. COM identity needs one pointer per
    // object, and the several bases would otherwise give different ones.
    if (iid == IID_IViewObjectEx || iid == IID_IViewObject2 || iid == IID_IViewObject || iid == IID_IUnknown)
        *out = static_cast<IViewObjectEx *>(this);
    else if (iid == IID_IOleObject)
        *out = static_cast<IOleObject *>(this);
    else if (iid == IID_IPersistStorage || iid == IID_IPersist)
        *out = static_cast<IPersistStorage *>(this);
    else if (iid == IID_IDataObject)
        *out = static_cast<IDataObject *>(this);
    else if (iid == IID_IObjectSafety)
        *out = static_cast<IObjectSafety *>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG TarvequilloEquationObject::AddRef()
{
    return ++m_refs;
}

ULONG TarvequilloEquationObject::Release()
{
    // The count is copied because m_refs no longer exists after the delete.
    const ULONG n = --m_refs;
    if (n == 0)
        delete this;
    return n;
}

HRESULT TarvequilloEquationObject::SetClientSite(IOleClientSite *site)
{
    // The new site gets its reference before the old one is released; if both are the same site,
    // its count cannot drop to zero in between.
    if (site)
        site->AddRef();
    releaseInto(m_site);
    m_site = site;
    releaseInto(m_ambient);
    // The result is not checked: a site without IDispatch is accepted as well.
    if (m_site)
        m_site->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&m_ambient));
    return S_OK;
}

HRESULT TarvequilloEquationObject::GetClientSite(IOleClientSite **out)
{
    if (!out)
        return E_POINTER;
    *out = m_site;
    if (m_site)
        m_site->AddRef();
    return S_OK;
}

// Both save options act alike: a dirty object is saved without asking the user, and a clean one is
// not. The view sink is dropped here, while the site and the advise holders stay for later calls.
HRESULT TarvequilloEquationObject::Close(DWORD saveOption)
{
    if (m_inPlaceActive && m_site)
        m_site->OnShowWindow(FALSE);
    m_inPlaceActive = false;
    if ((saveOption == OLECLOSE_SAVEIFDIRTY || saveOption == OLECLOSE_PROMPTSAVE) && m_dirty) {
        if (m_site)
            m_site->SaveObject();
        if (m_oleAdvise)
            m_oleAdvise->SendOnSave();
    }
    releaseInto(m_viewSink);
    return S_OK;
}

// Verbs from -5 to 2 except -3 (hide) open the editor, so 0 (primary), -1 (show) and 1 all do. The
// call returns once the request is sent; the result arrives later in applyEditResult. Of the rest,
// 3 gives OLEOBJ_S_INVALIDVERB, -6 (discard undo) succeeds, and -7 (properties) cannot be done
// now.
HRESULT TarvequilloEquationObject::DoVerb(LONG verb, MSG *, IOleClientSite *activeSite, LONG, HWND, const RECT *)
{
    // Verb 1 ("&Open" in the registry) opens the editor as the primary verb does.
    const bool opensEditor = (verb >= OLEIVERB_INPLACEACTIVATE && verb <= 2 && verb != OLEIVERB_HIDE);
    if (opensEditor) {
        // An object has one edit at a time: activating it again queues an activation and does not
        // send the payload a second time.
        if (m_editing) {
            queueOleActivate(this);
            return S_OK;
        }
        ensureOleAsyncWindow();
        // Editing before the request goes: its answer may come while the
        // request is being queued.
        m_editing = true;
        // The flag must be taken back on failure, or each later activation would take the branch
        // above and no edit would ever start.
        if (!sendEditToApp(this, m_payload)) {
            m_editing = false;
            return OLE_E_NOTRUNNING;
        }
        return S_OK;
    }
    if (verb == OLEIVERB_HIDE)
        return S_OK;
    // The standard path of the other verbs: the active site must be ours.
    if (m_site) {
        // One site can be reached through different interface pointers, so only the IUnknown
        // pointers tell whether two sites are the same object.
        IUnknown *a = nullptr, *b = nullptr;
        if (activeSite)
            activeSite->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&a));
        m_site->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&b));
        // Without the test of a, a missing active site could match a failed query, as both would
        // be null.
        const bool same = a && a == b;
        if (a)
            a->Release();
        if (b)
            b->Release();
        if (!same)
            return E_UNEXPECTED;
    } else if (activeSite) {
        return E_UNEXPECTED;
    }
    // Verbs 1 and 2 have already returned, so this means 3 and above.
    if (verb > 0)
        return OLEOBJ_S_INVALIDVERB;
    if (verb == OLEIVERB_DISCARDUNDOSTATE)
        return S_OK;
    if (verb == OLEIVERB_PROPERTIES)
        return OLEOBJ_S_CANNOT_DOVERB_NOW;  // no property pages
    return E_NOTIMPL;
}

HRESULT TarvequilloEquationObject::EnumVerbs(IEnumOLEVERB **out)
{
    if (!out)
        return E_POINTER;
    // Verbs, user type and misc status are read from the registry under this class, so the answers
    // depend on what is registered there.
    return OleRegEnumVerbs(CLSID_TarvequilloEquationOop, out);
}

HRESULT TarvequilloEquationObject::GetUserClassID(CLSID *out)
{
    if (!out)
        return E_POINTER;
    *out = CLSID_TarvequilloEquationOop;
    return S_OK;
}

HRESULT TarvequilloEquationObject::GetUserType(DWORD form, LPOLESTR *out)
{
    if (!out)
        return E_POINTER;
    return OleRegGetUserType(CLSID_TarvequilloEquationOop, form, out);
}

HRESULT TarvequilloEquationObject::SetExtent(DWORD aspect, SIZEL *size)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!size)
        return E_POINTER;
    // Takes effect in the next GetData and in drawing to a metafile. It lasts until a new picture
    // with a readable frame replaces it.
    m_extent = *size;
    return S_OK;
}

HRESULT TarvequilloEquationObject::GetExtent(DWORD aspect, SIZEL *size)
{
    if (!size)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_FAIL;
    *size = m_extent;
    return S_OK;
}

HRESULT TarvequilloEquationObject::Advise(IAdviseSink *sink, DWORD *connection)
{
    if (!connection)
        return E_POINTER;
    // The holder is created with the first connection, so the other advise methods must cope with
    // there being none.
    if (!m_oleAdvise && FAILED(CreateOleAdviseHolder(&m_oleAdvise)))
        return E_FAIL;
    return m_oleAdvise->Advise(sink, connection);
}

HRESULT TarvequilloEquationObject::Unadvise(DWORD connection)
{
    return m_oleAdvise ? m_oleAdvise->Unadvise(connection) : E_FAIL;
}

HRESULT TarvequilloEquationObject::EnumAdvise(IEnumSTATDATA **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return m_oleAdvise ? m_oleAdvise->EnumAdvise(out) : E_FAIL;
}

HRESULT TarvequilloEquationObject::GetMiscStatus(DWORD aspect, DWORD *status)
{
    if (!status)
        return E_POINTER;
    return OleRegGetMiscStatus(CLSID_TarvequilloEquationOop, aspect, status);
}

HRESULT TarvequilloEquationObject::DAdvise(FORMATETC *format, DWORD advf, IAdviseSink *sink, DWORD *connection)
{
    if (!connection)
        return E_POINTER;
    if (!m_dataAdvise && FAILED(CreateDataAdviseHolder(&m_dataAdvise)))
        return E_FAIL;
    return m_dataAdvise->Advise(static_cast<IDataObject *>(this), format, advf, sink, connection);
}

HRESULT TarvequilloEquationObject::DUnadvise(DWORD connection)
{
    return m_dataAdvise ? m_dataAdvise->Unadvise(connection) : OLE_E_NOCONNECTION;
}

HRESULT TarvequilloEquationObject::EnumDAdvise(IEnumSTATDATA **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return m_dataAdvise ? m_dataAdvise->EnumAdvise(out) : E_FAIL;
}

uint16_t TarvequilloEquationObject::baselineValue() const
{
    return baselineCommentValue(m_baseline);
}

// Offers one format, CF_METAFILEPICT for the content aspect. The picture is kept as an enhanced
// metafile and converted to a Windows metafile with the baseline value on each call, so the
// receiver gets its own copy.
HRESULT TarvequilloEquationObject::GetData(FORMATETC *format, STGMEDIUM *medium)
{
    if (!format || !medium)
        return E_POINTER;
    if (!m_inPlaceActive)
        ensurePicture();
    if (format->dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (format->cfFormat != CF_METAFILEPICT)
        return DV_E_FORMATETC;
    HENHMETAFILE emf = currentPicture();
    if (!emf)
        return E_FAIL;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return E_FAIL;
    HMETAFILE wmf = makeWmfWithBaselineComment(emf, screen, baselineValue());
    ReleaseDC(nullptr, screen);
    if (!wmf)
        return E_FAIL;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    if (!block) {
        // Until the medium is filled in, the metafile and the block belong to this method, so each
        // failure path must free what exists so far.
        DeleteMetaFile(wmf);
        return STG_E_MEDIUMFULL;
    }
    auto *picture = static_cast<METAFILEPICT *>(GlobalLock(block));
    if (!picture) {
        GlobalFree(block);
        DeleteMetaFile(wmf);
        return E_FAIL;
    }
    picture->mm = MM_ANISOTROPIC;
    // With MM_ANISOTROPIC these are the suggested size in 0.01 mm: 3000 by 1200 means 30 by 12 mm.
    picture->xExt = m_extent.cx;
    picture->yExt = m_extent.cy;
    picture->hMF = wmf;
    GlobalUnlock(block);
    medium->tymed = TYMED_MFPICT;
    medium->hMetaFilePict = block;
    // A null release object passes ownership to the caller, who frees the block and the metafile,
    // usually with ReleaseStgMedium.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT TarvequilloEquationObject::Draw(DWORD, LONG, void *, DVTARGETDEVICE *, HDC, HDC drawDC, const RECTL *bounds,
                                        const RECTL *, DrawContinue, ULONG_PTR)
{
    ensurePicture();
    if (!drawDC || !bounds)
        return E_POINTER;
    return onDraw(drawDC, *bounds);
}

// Paints a white box with a grey border, then the picture over it, and a text label if no picture
// could be played. It reports S_OK even when only the label was drawn. The full white fill is what
// backs the opaque, solid background that GetViewStatus promises.
HRESULT TarvequilloEquationObject::onDraw(HDC dc, const RECTL &bounds)
{
    const RECT box{bounds.left, bounds.top, bounds.right, bounds.bottom};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &box, white);
    DeleteObject(white);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(180, 180, 180));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The hollow brush limits Rectangle to the border.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    // The old pen goes back first, because a pen must not be deleted while it is selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);

    bool drawn = false;
    if (HENHMETAFILE emf = currentPicture()) {
        // When the container records a metafile, the converted picture is played instead, so that
        // the baseline comment can go into the recording.
        if (GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) {
            HDC screen = GetDC(nullptr);
            if (screen) {
                HMETAFILE wmf = makeWmfWithBaselineComment(emf, screen, baselineValue());
                ReleaseDC(nullptr, screen);
                if (wmf) {
                    const int saved = SaveDC(dc);
                    // The mode must be set first, as extents are ignored in the fixed mapping
                    // modes. The extent is then stretched over the box: with 3000 units on a box
                    // 300 wide, x = 1500 lands 150 from the left edge.
                    SetMapMode(dc, MM_ANISOTROPIC);
                    SetWindowExtEx(dc, m_extent.cx, m_extent.cy, nullptr);
                    SetViewportExtEx(dc, box.right - box.left, box.bottom - box.top, nullptr);
                    SetViewportOrgEx(dc, box.left, box.top, nullptr);
                    drawn = PlayMetaFile(dc, wmf) != FALSE;
                    // Undoes the mapping, so the container's DC and the fallback text keep their
                    // own coordinates.
                    RestoreDC(dc, saved);
                    DeleteMetaFile(wmf);
                }
            }
        } else {
            drawn = PlayEnhMetaFile(dc, emf, &box) != FALSE;
        }
    }
    if (!drawn) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(120, 120, 120));
        RECT textBox = box;
        DrawTextW(dc, u"Tarvequillo Equation", -1, &textBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    return S_OK;
}

HRESULT TarvequilloEquationObject::SetAdvise(DWORD, DWORD, IAdviseSink *sink)
{
    // There is room for one view sink, and a new one replaces the old. As with the site, the
    // reference is taken before the release.
    if (sink)
        sink->AddRef();
    releaseInto(m_viewSink);
    m_viewSink = sink;
    return S_OK;
}

HRESULT TarvequilloEquationObject::GetAdvise(DWORD *, DWORD *, IAdviseSink **sink)
{
    if (sink) {
        *sink = m_viewSink;
        if (m_viewSink)
            m_viewSink->AddRef();
    }
    return S_OK;
}

HRESULT TarvequilloEquationObject::GetExtent(DWORD, LONG, DVTARGETDEVICE *, SIZEL *size)
{
    if (!size)
        return E_POINTER;
    *size = m_extent;
    return S_OK;
}

HRESULT TarvequilloEquationObject::GetViewStatus(DWORD *status)
{
    if (!status)
        return E_POINTER;
    *status = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
    return S_OK;
}

HRESULT TarvequilloEquationObject::QueryHitPoint(DWORD aspect, const RECT *bounds, POINT location, LONG, DWORD *hit)
{
    if (!bounds || !hit)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_FAIL;
    // The right and bottom edges lie outside: with bounds from 0 to 100, x = 99 can hit and x =
    // 100 cannot.
    const bool inside = location.x >= bounds->left && location.x < bounds->right && location.y >= bounds->top
        && location.y < bounds->bottom;
    *hit = inside ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

HRESULT TarvequilloEquationObject::QueryHitRect(DWORD aspect, const RECT *bounds, const RECT *location, LONG,
                                                DWORD *hit)
{
    if (!bounds || !location || !hit)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_FAIL;
    const auto empty = [](const RECT *r) { return r->right <= r->left || r->bottom <= r->top; };
    *hit = (empty(bounds) && empty(location)) ? HITRESULT_OUTSIDE : HITRESULT_HIT;
    return S_OK;
}

HRESULT TarvequilloEquationObject::GetNaturalExtent(DWORD aspect, LONG, DVTARGETDEVICE *, HDC, DVEXTENTINFO *info,
                                                    SIZEL *size)
{
    if (!info || !size)
        return E_POINTER;
    // Answers with m_naturalExtent, which neither SetExtent nor an edit changes, and only for
    // content mode.
    if (aspect != DVASPECT_CONTENT || info->dwExtentMode != DVEXTENT_CONTENT)
        return E_FAIL;
    *size = m_naturalExtent;
    return S_OK;
}

HRESULT TarvequilloEquationObject::GetInterfaceSafetyOptions(REFIID iid, DWORD *supported, DWORD *enabled)
{
    if (!supported || !enabled)
        return E_POINTER;
    IUnknown *probe = nullptr;
    // The query serves as the test for whether the interface is supported; its reference is given
    // back at once.
    const HRESULT hr = QueryInterface(iid, reinterpret_cast<void **>(&probe));
    if (FAILED(hr)) {
        *supported = *enabled = 0;
        return hr;
    }
    probe->Release();
    *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
    *enabled = m_safetyOptions;
    return S_OK;
}

HRESULT TarvequilloEquationObject::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled)
{
    IUnknown *probe = nullptr;
    if (FAILED(QueryInterface(iid, reinterpret_cast<void **>(&probe))))
        return E_NOINTERFACE;
    probe->Release();
    const DWORD supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
    if (mask & ~supported)
        return E_FAIL;
    // Only the bits in mask change. With 1 stored, mask 2 and enabled 2 give 3; mask 2 and enabled
    // 0 then give 1 again. The options are kept once for the object, not per interface.
    m_safetyOptions = (m_safetyOptions & ~mask) | (enabled & mask);
    return S_OK;
}

// Ends the edit that DoVerb began. A failed result clears just the editing flag, leaving content
// and picture alone. A good one with an empty frame keeps the old payload but still takes the new
// picture and baseline.
void TarvequilloEquationObject::applyEditResult(const OleEditResult &result)
{
    m_editing = false;
    if (!result.ok)
        return;
    if (!result.frame.isEmpty()) {
        m_payload = result.frame;
        m_payloadUnreadable = false;
    }
    m_picture = result.picture;
    m_baseline = result.baseline;
    updateExtentFromEmf();
    // The cached metafile was built from the old bytes, so it is marked stale and deleted before
    // anything can draw it again.
    m_pictureStale = true;
    if (m_cachedPicture) {
        DeleteEnhMetaFile(m_cachedPicture);
        m_cachedPicture = nullptr;
    }
    // A result without a picture gets the placeholder here, along with its extent.
    ensurePicture();
    if (!m_picture.isEmpty()) {
        m_cachedPicture
            = SetEnhMetaFileBits(UINT(m_picture.size()), reinterpret_cast<const BYTE *>(m_picture.constData()));
        // If the metafile could not be made, the stale mark stays and currentPicture tries again
        // at the next draw.
        if (m_cachedPicture)
            m_pictureStale = false;
    }
    // Set before SaveObject, as the container may ask during the save whether the object is dirty.
    m_dirty = true;
    // Keep this object alive while the container is told.
    AddRef();
    // The save comes first, then the view and data notices and the new layout. Each pointer is
    // tested right before its use, because a call into the container can lead back to Close or
    // SetClientSite and clear it.
    if (m_site)
        m_site->SaveObject();
    if (m_viewSink)
        m_viewSink->OnViewChange(DVASPECT_CONTENT, -1);
    if (m_dataAdvise)
        m_dataAdvise->SendOnDataChange(static_cast<IDataObject *>(this), 0, 0);
    if (m_site)
        m_site->RequestNewObjectLayout();
    if (m_site)
        m_site->ShowObject();
    // This may be the last reference, so no member may be touched after it.
    Release();
}

// Tries the bytes already held, then the placeholder file, then a recorded white picture, and
// fails only if all three are empty. The extent is updated only when a substitute was put in, so a
// size from SetExtent survives calls that find a picture.
bool TarvequilloEquationObject::ensurePicture()
{
    if (!m_picture.isEmpty())
        return true;
    if (!loadPlaceholderPicture()) {
        m_picture = recordWhitePicture();
        if (m_picture.isEmpty())
            return false;
    }
    updateExtentFromEmf();
    return true;
}

bool TarvequilloEquationObject::loadPlaceholderPicture()
{
    m_picture = readPlaceholderPicture(placeholderPicturePath());
    return !m_picture.isEmpty();
}

// The returned handle stays owned by the object: callers must not delete it or keep it past the
// next edit. Null means there are no bytes or they could not be made into a metafile.
HENHMETAFILE TarvequilloEquationObject::currentPicture()
{
    if (!m_pictureStale && m_cachedPicture)
        return m_cachedPicture;
    if (m_cachedPicture) {
        DeleteEnhMetaFile(m_cachedPicture);
        m_cachedPicture = nullptr;
    }
    ensurePicture();
    if (m_picture.isEmpty())
        return nullptr;
    m_cachedPicture = SetEnhMetaFileBits(UINT(m_picture.size()), reinterpret_cast<const BYTE *>(m_picture.constData()));
    if (m_cachedPicture)
        m_pictureStale = false;
    return m_cachedPicture;
}

void TarvequilloEquationObject::updateExtentFromEmf()
{
    SIZE frame{};
    // If the frame cannot be read, the previous extent stays, so the object keeps a usable size.
    if (emfFrameExtent(m_picture, frame))
        m_extent = frame;
}
