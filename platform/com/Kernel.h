#pragma once

// Process-level Win32 calls: global memory, the module's file, the command line.
#include "platform/wintypes/WinTypes.h"

constexpr UINT GMEM_FIXED = 0x0;
constexpr UINT GMEM_MOVEABLE = 0x2;
constexpr UINT GMEM_ZEROINIT = 0x40;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;
constexpr DWORD MAX_PATH = 260;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void *GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
size_t GlobalSize(HGLOBAL memory);

DWORD GetLastError();
void SetLastError(DWORD error);
// The executable's path (module null) or that of the module holding an address.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD size);
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR addressOrName, HMODULE *out);
// The process's command line as one UTF-16 string (/proc/self/cmdline).
LPCWSTR GetCommandLineW();
