#pragma once

// The COM runtime: apartments, the class table, the server-process count,
// object creation, GUID strings, task memory and the OleReg* look-ups over
// the registry. No Qt inside: a start by COM runs before the application
// object exists.
#include "platform/com/ComInterfaces.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;
constexpr DWORD REGCLS_SUSPENDED = 4;
constexpr DWORD ADVF_NODATA = 1;
constexpr int CHARS_IN_GUID = 39;

HRESULT CoInitialize(void *reserved);
HRESULT CoInitializeEx(void *reserved, DWORD coInit);
void CoUninitialize();
HRESULT OleInitialize(void *reserved);
void OleUninitialize();

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown *factory, DWORD context, DWORD flags, DWORD *cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
HRESULT CoResumeClassObjects();
HRESULT CoSuspendClassObjects();
ULONG CoAddRefServerProcess();
// At 0 every class object of the process is suspended, as on Windows.
ULONG CoReleaseServerProcess();
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void *serverInfo, REFIID iid, void **out);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID iid, void **out);

void *CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void *memory);

int StringFromGUID2(REFGUID guid, LPOLESTR out, int maxChars);
HRESULT CLSIDFromString(LPCOLESTR text, CLSID *out);
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID *out);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR *out);
std::u16string guidString(REFGUID guid);

HRESULT OleRegGetUserType(REFCLSID clsid, DWORD form, LPOLESTR *out);
HRESULT OleRegGetMiscStatus(REFCLSID clsid, DWORD aspect, DWORD *status);
HRESULT OleRegEnumVerbs(REFCLSID clsid, IEnumOLEVERB **out);

HRESULT CreateOleAdviseHolder(IOleAdviseHolder **out);
// The holder tells each sink of a change with an empty medium (TYMED_NULL):
// the sink fetches the data it wants with GetData.
HRESULT CreateDataAdviseHolder(IDataAdviseHolder **out);

// Whether the calling thread has entered COM.
bool comInitializedOnThisThread();
// How many server-process references the process holds (tests, lifetime).
ULONG comServerProcessCount();
