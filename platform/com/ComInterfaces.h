/*
 * Gives the COM and OLE contracts as abstract structs, with the identifiers, constants and plain
 * data types their methods pass. A caller moves from one interface to another by QueryInterface
 * with an IID and owns a reference for each pointer handed out, which it ends with Release.
 * Virtual methods are called by position, so their order is part of the contract between
 * separately built modules. Types declared here without a body can be passed as pointers only.
 */
#pragma once

// The COM and OLE interfaces that the equation object implements or calls,
// with Windows' interface identifiers and method shapes.
#include "platform/wintypes/WinTypes.h"

// inline constexpr gives each identifier one address in the whole program, so no matching source
// file is needed and tables may hold pointers to them.
#define TQ_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    inline constexpr GUID name{l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
// These identifiers differ in their first field only: 0x0000010A becomes
// 0000010A-0000-0000-C000-000000000046.
#define TQ_OLE_GUID(name, l) TQ_DEFINE_GUID(name, l, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46)

TQ_OLE_GUID(IID_IUnknown, 0x00000000);
TQ_OLE_GUID(IID_IClassFactory, 0x00000001);
TQ_OLE_GUID(IID_IStorage, 0x0000000B);
TQ_OLE_GUID(IID_IStream, 0x0000000C);
TQ_OLE_GUID(IID_IPersistStorage, 0x0000010A);
TQ_OLE_GUID(IID_IPersist, 0x0000010C);
TQ_OLE_GUID(IID_IViewObject, 0x0000010D);
TQ_OLE_GUID(IID_IDataObject, 0x0000010E);
TQ_OLE_GUID(IID_IAdviseSink, 0x0000010F);
TQ_OLE_GUID(IID_IDataAdviseHolder, 0x00000110);
TQ_OLE_GUID(IID_IOleAdviseHolder, 0x00000111);
TQ_OLE_GUID(IID_IOleObject, 0x00000112);
TQ_OLE_GUID(IID_IOleClientSite, 0x00000118);
TQ_OLE_GUID(IID_IViewObject2, 0x00000127);
TQ_OLE_GUID(IID_IEnumFORMATETC, 0x00000103);
TQ_OLE_GUID(IID_IEnumOLEVERB, 0x00000104);
TQ_OLE_GUID(IID_IEnumSTATDATA, 0x00000105);
TQ_OLE_GUID(IID_IDispatch, 0x00020400);
TQ_OLE_GUID(IID_ICatRegister, 0x0002E012);
TQ_OLE_GUID(CLSID_StdComponentCategoriesMgr, 0x0002E005);
TQ_DEFINE_GUID(IID_IViewObjectEx, 0x3AF24292, 0x0C96, 0x11CE, 0xA0, 0xCF, 0x00, 0xAA, 0x00, 0x60, 0x0A, 0xB8);
TQ_DEFINE_GUID(IID_IObjectSafety, 0xCB5BDC81, 0x93C1, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64);

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void **out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual: delete through an interface pointer does not compile, and the
    // destructor takes no place in the method table. Objects end by Release.
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    // A non-null outer asks for aggregation, and then iid must be IID_IUnknown.
    virtual HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

// Structured storage
using STGM = DWORD;
constexpr DWORD STGM_READ = 0x0;
constexpr DWORD STGM_WRITE = 0x1;
constexpr DWORD STGM_READWRITE = 0x2;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x40;
// The share modes are values in one field, not flags: 0x30 contains the bits of both 0x20 and
// 0x10. Mask with 0x70 and compare.
constexpr DWORD STGM_SHARE_DENY_READ = 0x30;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x20;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x10;
constexpr DWORD STGM_DIRECT = 0x0;
constexpr DWORD STGM_TRANSACTED = 0x10000;
constexpr DWORD STGM_CREATE = 0x1000;
constexpr DWORD STGM_FAILIFTHERE = 0x0;
constexpr DWORD STGC_DEFAULT = 0;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STORAGE = 1;
constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

union LARGE_INTEGER {
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    ULONGLONG QuadPart;
};
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct STATSTG {
    // Allocated by the object that fills the struct; the caller frees it with the COM task
    // allocator. STATFLAG_NONAME leaves it null.
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime, ctime, atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

struct IEnumSTATSTG;

struct IStream : IUnknown {
    // May succeed with fewer bytes than count near the end, so callers check *read.
    virtual HRESULT Read(void *buffer, ULONG count, ULONG *read) = 0;
    virtual HRESULT Write(const void *buffer, ULONG count, ULONG *written) = 0;
    // From position 10, a move of -4 with STREAM_SEEK_CUR gives 6. newPosition may be null.
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT CopyTo(IStream *target, ULARGE_INTEGER count, ULARGE_INTEGER *read, ULARGE_INTEGER *written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT Stat(STATSTG *stat, DWORD flags) = 0;
    virtual HRESULT Clone(IStream **out) = 0;
};

struct IStorage : IUnknown {
    virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream **out) = 0;
    virtual HRESULT OpenStream(LPCOLESTR name, void *reserved1, DWORD mode, DWORD reserved2, IStream **out) = 0;
    virtual HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage **out) = 0;
    virtual HRESULT OpenStorage(LPCOLESTR name, IStorage *priority, DWORD mode, void *exclude, DWORD reserved,
                                IStorage **out) = 0;
    virtual HRESULT CopyTo(DWORD excludeCount, const IID *exclude, void *snbExclude, IStorage *target) = 0;
    virtual HRESULT MoveElementTo(LPCOLESTR name, IStorage *target, LPCOLESTR newName, DWORD flags) = 0;
    // In transacted mode changes reach the parent only through this call; Revert drops them.
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void *reserved2, DWORD reserved3, IEnumSTATSTG **out) = 0;
    virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
    virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    virtual HRESULT SetElementTimes(LPCOLESTR name, const FILETIME *c, const FILETIME *a, const FILETIME *m) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    // Only the bits set in mask change: old bits 1100, mask 0110 and bits 0010 give 1010.
    virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG *stat, DWORD flags) = 0;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID *out) = 0;
};

// InitNew or Load comes first, and only once. After Save the object must not write to its storage
// until SaveCompleted, and after HandsOffStorage it holds no storage pointer until SaveCompleted
// brings one.
struct IPersistStorage : IPersist {
    // S_OK means changed and S_FALSE unchanged; both are success codes, so SUCCEEDED cannot tell
    // them apart.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage *storage) = 0;
    virtual HRESULT Load(IStorage *storage) = 0;
    virtual HRESULT Save(IStorage *storage, BOOL sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage *storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;
};

// Data transfer
constexpr CLIPFORMAT CF_METAFILEPICT = 3;
constexpr CLIPFORMAT CF_ENHMETAFILE = 14;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;
// Bits: a FORMATETC may accept several, as 32 | 64 = 96 for either metafile kind, but a filled
// STGMEDIUM names exactly one.
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

struct DVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset, tdDeviceNameOffset, tdPortNameOffset, tdExtDevmodeOffset;
    // First byte of a tail whose length follows from tdSize. The offsets count from the start of
    // the struct, so a copy must take tdSize bytes, not sizeof.
    BYTE tdData[1];
};
struct FORMATETC {
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE *ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};
struct STGMEDIUM {
    DWORD tymed;
    union {
        HGLOBAL hMetaFilePict;
        HENHMETAFILE hEnhMetaFile;
        HGLOBAL hGlobal;
        IStream *pstm;
        IStorage *pstg;
    };
    // When set, its Release ends the medium in place of freeing the handle; when null, the
    // receiver frees the handle according to tymed.
    IUnknown *pUnkForRelease;
};
// Lies in the global memory block that hMetaFilePict names, and hMF is a second resource inside
// it: freeing the block alone leaves the metafile behind.
struct METAFILEPICT {
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
};

struct IAdviseSink : IUnknown {
    virtual void OnDataChange(FORMATETC *format, STGMEDIUM *medium) = 0;
    virtual void OnViewChange(DWORD aspect, LONG index) = 0;
    virtual void OnRename(void *moniker) = 0;
    virtual void OnSave() = 0;
    virtual void OnClose() = 0;
};

struct STATDATA {
    FORMATETC formatetc;
    DWORD advf;
    IAdviseSink *pAdvSink;
    DWORD dwConnection;
};
struct IEnumSTATDATA : IUnknown {
    // S_FALSE goes with fewer items than asked for. fetched may be null only when count is 1.
    virtual HRESULT Next(ULONG count, STATDATA *out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATDATA **out) = 0;
};
struct IEnumFORMATETC;

struct IDataObject : IUnknown {
    // The object allocates the medium and the caller frees it; in GetDataHere the caller brings
    // the medium.
    virtual HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC *format, STGMEDIUM *medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC *format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) = 0;
    // With release true the object owns the medium after success; otherwise the caller still does.
    virtual HRESULT SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) = 0;
    virtual HRESULT DAdvise(FORMATETC *format, DWORD advf, IAdviseSink *sink, DWORD *connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA **out) = 0;
};

// An object can pass its Advise, Unadvise and EnumAdvise calls on to such a holder and then
// announce each event to every sink with one call.
struct IOleAdviseHolder : IUnknown {
    virtual HRESULT Advise(IAdviseSink *sink, DWORD *connection) = 0;
    virtual HRESULT Unadvise(DWORD connection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA **out) = 0;
    virtual HRESULT SendOnRename(void *moniker) = 0;
    virtual HRESULT SendOnSave() = 0;
    virtual HRESULT SendOnClose() = 0;
};

struct IDataAdviseHolder : IUnknown {
    virtual HRESULT Advise(IDataObject *data, FORMATETC *format, DWORD advf, IAdviseSink *sink,
                           DWORD *connection) = 0;
    virtual HRESULT Unadvise(DWORD connection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA **out) = 0;
    virtual HRESULT SendOnDataChange(IDataObject *data, DWORD reserved, DWORD flags) = 0;
};

// None of the automation methods is declared, so an IDispatch pointer here can only be queried and
// counted.
struct IDispatch : IUnknown {
};

struct IOleContainer;
struct IOleClientSite : IUnknown {
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD assign, DWORD which, void **moniker) = 0;
    virtual HRESULT GetContainer(IOleContainer **out) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};

struct MSG;
struct OLEVERB {
    LONG lVerb;
    LPOLESTR lpszVerbName;
    DWORD fuFlags;
    DWORD grfAttribs;
};
struct IEnumOLEVERB : IUnknown {
    virtual HRESULT Next(ULONG count, OLEVERB *out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumOLEVERB **out) = 0;
};

// Zero and above are the object's own verbs; the negative ones are defined by OLE.
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr LONG OLEIVERB_PROPERTIES = -7;
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD OLECLOSE_PROMPTSAVE = 2;
constexpr DWORD USERCLASSTYPE_FULL = 1;
constexpr DWORD USERCLASSTYPE_SHORT = 2;
constexpr DWORD USERCLASSTYPE_APPNAME = 3;

struct IOleObject : IUnknown {
    virtual HRESULT SetClientSite(IOleClientSite *site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite **out) = 0;
    virtual HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) = 0;
    virtual HRESULT Close(DWORD saveOption) = 0;
    virtual HRESULT SetMoniker(DWORD which, void *moniker) = 0;
    virtual HRESULT GetMoniker(DWORD assign, DWORD which, void **moniker) = 0;
    virtual HRESULT InitFromData(IDataObject *data, BOOL creation, DWORD reserved) = 0;
    virtual HRESULT GetClipboardData(DWORD reserved, IDataObject **out) = 0;
    virtual HRESULT DoVerb(LONG verb, MSG *msg, IOleClientSite *activeSite, LONG index, HWND parent,
                           const RECT *position) = 0;
    virtual HRESULT EnumVerbs(IEnumOLEVERB **out) = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT IsUpToDate() = 0;
    virtual HRESULT GetUserClassID(CLSID *out) = 0;
    virtual HRESULT GetUserType(DWORD form, LPOLESTR *out) = 0;
    virtual HRESULT SetExtent(DWORD aspect, SIZEL *size) = 0;
    // Sizes are in HIMETRIC units of 0.01 mm: one inch is 2540.
    virtual HRESULT GetExtent(DWORD aspect, SIZEL *size) = 0;
    virtual HRESULT Advise(IAdviseSink *sink, DWORD *connection) = 0;
    virtual HRESULT Unadvise(DWORD connection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA **out) = 0;
    virtual HRESULT GetMiscStatus(DWORD aspect, DWORD *status) = 0;
    virtual HRESULT SetColorScheme(void *palette) = 0;
};

using ULONG_PTR = uintptr_t;
using DrawContinue = BOOL (*)(ULONG_PTR);
struct LOGPALETTE;

// Device contexts belong to one process, so this interface has to be used inside the object's own;
// Iface has no value for it.
struct IViewObject : IUnknown {
    // windowBounds matters only when drawDC is a metafile context. cont may be null; when it
    // returns false, drawing stops.
    virtual HRESULT Draw(DWORD aspect, LONG index, void *aspectInfo, DVTARGETDEVICE *targetDevice, HDC targetDC,
                         HDC drawDC, const RECTL *bounds, const RECTL *windowBounds, DrawContinue cont,
                         ULONG_PTR contValue) = 0;
    virtual HRESULT GetColorSet(DWORD aspect, LONG index, void *aspectInfo, DVTARGETDEVICE *targetDevice,
                                HDC targetDC, LOGPALETTE **colors) = 0;
    virtual HRESULT Freeze(DWORD aspect, LONG index, void *aspectInfo, DWORD *freeze) = 0;
    virtual HRESULT Unfreeze(DWORD freeze) = 0;
    // Holds a single sink: a new one replaces the old, and null removes it, unlike the numbered
    // connections of IOleObject::Advise.
    virtual HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink *sink) = 0;
    virtual HRESULT GetAdvise(DWORD *aspects, DWORD *flags, IAdviseSink **sink) = 0;
};

struct IViewObject2 : IViewObject {
    virtual HRESULT GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE *targetDevice, SIZEL *size) = 0;
};

constexpr DWORD VIEWSTATUS_OPAQUE = 1;
constexpr DWORD VIEWSTATUS_SOLIDBKGND = 2;
constexpr DWORD HITRESULT_OUTSIDE = 0;
constexpr DWORD HITRESULT_HIT = 3;
constexpr DWORD DVEXTENT_CONTENT = 0;
struct DVEXTENTINFO {
    ULONG cb;
    DWORD dwExtentMode;
    SIZEL sizelProposed;
};

struct IViewObjectEx : IViewObject2 {
    virtual HRESULT GetRect(DWORD aspect, RECTL *rect) = 0;
    virtual HRESULT GetViewStatus(DWORD *status) = 0;
    virtual HRESULT QueryHitPoint(DWORD aspect, const RECT *bounds, POINT location, LONG closeHint,
                                  DWORD *hitResult) = 0;
    virtual HRESULT QueryHitRect(DWORD aspect, const RECT *bounds, const RECT *location, LONG closeHint,
                                 DWORD *hitResult) = 0;
    // info carries the size the container proposes, and size returns the one the object prefers.
    virtual HRESULT GetNaturalExtent(DWORD aspect, LONG index, DVTARGETDEVICE *targetDevice, HDC targetDC,
                                     DVEXTENTINFO *info, SIZEL *size) = 0;
};

constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 2;
struct IObjectSafety : IUnknown {
    virtual HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD *supported, DWORD *enabled) = 0;
    // mask picks the options to change and enabled gives their new values: mask 3 with enabled 1
    // turns the caller option on and the data option off.
    virtual HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) = 0;
};

using CATID = GUID;
struct ICatRegister : IUnknown {
    virtual HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID *categories) = 0;
};
