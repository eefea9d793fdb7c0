#pragma once

// Kernel events and threads with the Win32 call shapes.
#include "platform/wintypes/WinTypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

using LPTHREAD_START_ROUTINE = DWORD (*)(void *);

HANDLE CreateEventW(void *security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Events and threads; a thread is signalled once it has returned.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);
// The thread runs detached; its handle only waits for it.
HANDLE CreateThread(void *security, size_t stackSize, LPTHREAD_START_ROUTINE start, void *parameter, DWORD flags,
                    DWORD *threadId);
