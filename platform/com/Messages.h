#pragma once

// Per-thread message queues and message-only windows, as user32 has them:
// posted messages wait in the queue of the window's thread; a message sent
// from another thread is handed to that thread's next PeekMessageW or
// GetMessageW while the sender waits.
#include "platform/wintypes/WinTypes.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    void *hIcon;
    void *hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

DWORD GetCurrentThreadId();
WORD RegisterClassW(const WNDCLASSW *windowClass);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void *param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
DWORD GetWindowThreadProcessId(HWND window, DWORD *processId);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageW(MSG *msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
// Waits for the next message; FALSE for WM_QUIT.
BOOL GetMessageW(MSG *msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessageW(const MSG *msg);

// A descriptor that becomes readable when the calling thread's queue gets a
// message, so an event loop can pump without waiting for its next tick.
// Reading it is left to messageQueueWakeupDrain().
int messageQueueWakeupFd();
void messageQueueWakeupDrain();

namespace tq::com {
// Has fn run on the thread that owns the queue of threadId at its next pump;
// false when that thread has no queue.
bool postToThread(DWORD threadId, void (*fn)(void *), void *context);
// Runs the work posted with postToThread that waits in the calling thread's
// queue, leaving its other messages there.
void runPostedCalls();
} // namespace tq::com
