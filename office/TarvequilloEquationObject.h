/*
 * Declares one reference-counted class that shows the same state through several COM interfaces.
 * The container supplies a site and a storage, asks for drawing or data, and starts an edit with
 * DoVerb; the edit's answer comes back through applyEditResult. The payload is what the editor
 * works on, while the picture is what the container sees, and an edit can renew both. Many
 * optional interface methods are answered inline with E_NOTIMPL.
 */
#pragma once

// The COM object that an office document embeds for each equation. It
// draws and hands out its picture, keeps its streams in the container's
// storage, and opens the editor on the Qt side when activated.
#include "platform/com/ComInterfaces.h"

#include <QByteArray>

struct OleEditResult;

// A further interface needs both a base here and a branch in QueryInterface, otherwise containers
// cannot reach it.
class TarvequilloEquationObject final : public IViewObjectEx,
                                        public IOleObject,
                                        public IPersistStorage,
                                        public IDataObject,
                                        public IObjectSafety
{
public:
    TarvequilloEquationObject();

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IOleObject
    HRESULT SetClientSite(IOleClientSite *site) override;
    HRESULT GetClientSite(IOleClientSite **out) override;
    // The host names are accepted and dropped; nothing is stored from them.
    HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT Close(DWORD saveOption) override;
    HRESULT SetMoniker(DWORD, void *) override { return E_NOTIMPL; }
    HRESULT GetMoniker(DWORD, DWORD, void **) override { return E_NOTIMPL; }
    HRESULT InitFromData(IDataObject *, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT GetClipboardData(DWORD, IDataObject **) override { return E_NOTIMPL; }
    HRESULT DoVerb(LONG verb, MSG *msg, IOleClientSite *activeSite, LONG index, HWND parent,
                   const RECT *position) override;
    HRESULT EnumVerbs(IEnumOLEVERB **out) override;
    // Update and IsUpToDate report success without doing anything, as the object draws from the
    // picture it holds itself.
    HRESULT Update() override { return S_OK; }
    HRESULT IsUpToDate() override { return S_OK; }
    HRESULT GetUserClassID(CLSID *out) override;
    HRESULT GetUserType(DWORD form, LPOLESTR *out) override;
    HRESULT SetExtent(DWORD aspect, SIZEL *size) override;
    HRESULT GetExtent(DWORD aspect, SIZEL *size) override;
    HRESULT Advise(IAdviseSink *sink, DWORD *connection) override;
    HRESULT Unadvise(DWORD connection) override;
    HRESULT EnumAdvise(IEnumSTATDATA **out) override;
    HRESULT GetMiscStatus(DWORD aspect, DWORD *status) override;
    HRESULT SetColorScheme(void *) override { return E_NOTIMPL; }

    // IPersistStorage
    HRESULT GetClassID(CLSID *out) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage *storage) override;
    HRESULT Load(IStorage *storage) override;
    HRESULT Save(IStorage *storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage *storage) override;
    HRESULT HandsOffStorage() override;

    // IDataObject
    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override;
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *format, DWORD advf, IAdviseSink *sink, DWORD *connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override;

    // IViewObject, IViewObject2, IViewObjectEx
    HRESULT Draw(DWORD aspect, LONG index, void *aspectInfo, DVTARGETDEVICE *targetDevice, HDC targetDC, HDC drawDC,
                 const RECTL *bounds, const RECTL *windowBounds, DrawContinue cont, ULONG_PTR contValue) override;
    HRESULT GetColorSet(DWORD, LONG, void *, DVTARGETDEVICE *, HDC, LOGPALETTE **) override { return E_NOTIMPL; }
    HRESULT Freeze(DWORD, LONG, void *, DWORD *) override { return E_NOTIMPL; }
    HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
    HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink *sink) override;
    HRESULT GetAdvise(DWORD *aspects, DWORD *flags, IAdviseSink **sink) override;
    // The view's version ignores the aspect, whereas the IOleObject overload fails for anything
    // but content. Both return m_extent.
    HRESULT GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE *targetDevice, SIZEL *size) override;
    HRESULT GetRect(DWORD, RECTL *) override { return E_NOTIMPL; }
    HRESULT GetViewStatus(DWORD *status) override;
    HRESULT QueryHitPoint(DWORD aspect, const RECT *bounds, POINT location, LONG closeHint, DWORD *hit) override;
    HRESULT QueryHitRect(DWORD aspect, const RECT *bounds, const RECT *location, LONG closeHint, DWORD *hit) override;
    HRESULT GetNaturalExtent(DWORD aspect, LONG index, DVTARGETDEVICE *targetDevice, HDC targetDC,
                             DVEXTENTINFO *info, SIZEL *size) override;

    // IObjectSafety
    HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD *supported, DWORD *enabled) override;
    HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;

    // The Qt side's answer to an edit (through the bridge).
    void applyEditResult(const OleEditResult &result);

    // True from the moment DoVerb sends an edit until applyEditResult runs, whether or not that
    // edit succeeded.
    bool isEditing() const { return m_editing; }
    // This and picture() return references into the object: hold a COM reference while using them,
    // and copy the bytes if they must outlast the next edit.
    const QByteArray &payload() const { return m_payload; }
    const QByteArray &picture() const { return m_picture; }
    SIZEL extent() const { return m_extent; }

private:
    // Private, so that outside code has to go through Release; the object must live on the heap,
    // since Release deletes it.
    ~TarvequilloEquationObject();

    // Storage (IPersistStorage helpers)
    void releaseStorage();
    bool createEquationNativeStream();
    bool createPayloadStream();
    void readObjectStreams();
    HRESULT writeObjectStreams();
    // Picture
    bool ensurePicture();
    HENHMETAFILE currentPicture();
    void updateExtentFromEmf();
    bool loadPlaceholderPicture();
    uint16_t baselineValue() const;
    HRESULT onDraw(HDC dc, const RECTL &bounds);

    // A plain counter, not an atomic one, so AddRef and Release must not run on two threads at
    // once.
    ULONG m_refs = 0;
    // The interface pointers from here to m_dataAdvise each hold a counted reference or are null,
    // and the destructor releases them.
    IOleClientSite *m_site = nullptr;
    // Queried from the current site, so it has to be replaced whenever the site is.
    IDispatch *m_ambient = nullptr;
    IAdviseSink *m_viewSink = nullptr;
    IOleAdviseHolder *m_oleAdvise = nullptr;
    IDataAdviseHolder *m_dataAdvise = nullptr;
    // In 0.01 mm, as OLE extents are: 5080 is 50.8 mm, or two inches.
    SIZEL m_naturalExtent{5080, 5080};
    // The size used until a picture's frame or the container sets another: 30 by 12 mm.
    SIZEL m_extent{3000, 1200};
    bool m_inPlaceActive = false;
    bool m_dirty = false;
    IStorage *m_storage = nullptr;
    IStream *m_nativeStream = nullptr;
    IStream *m_payloadStream = nullptr;
    // The frame sent to the editor on activation. An edit replaces it only when its result brings
    // a non-empty one.
    QByteArray m_payload;
    QByteArray m_native;
    // The native stream's bytes are in m_native (false for one over 64 MiB
    // or one that failed to read: such a stream is never rewritten).
    bool m_nativeRead = true;
    // The "E" stream's length did not fit the stream or the frame limit; it
    // is left as it is until an edit replaces it.
    bool m_payloadUnreadable = false;
    // The enhanced metafile as bytes, the source from which m_cachedPicture is built. Whoever
    // changes it must also set m_pictureStale, or the old picture goes on being drawn.
    QByteArray m_picture;
    // Owned by this object and deleted when it is replaced and in the destructor.
    HENHMETAFILE m_cachedPicture = nullptr;
    // Cleared only once a metafile has been built from the current bytes, so a failed build is
    // tried again.
    bool m_pictureStale = true;
    // Comes with each edit result and is turned into the 16-bit value of the metafile comment by
    // baselineValue().
    uint32_t m_baseline = 0;
    bool m_editing = false;
    BYTE m_sameAsLoad = 0;
    BYTE m_saveDone = 0;
    // Holds only the caller and data bits, since SetInterfaceSafetyOptions refuses a mask with
    // others.
    DWORD m_safetyOptions = 0;
};

// Equation objects alive in this process.
int liveEquationObjectCount();
