/*
 * Events and threads with the Win32 call shapes, built on a flag guarded by a mutex and a
 * condition variable. An event and a thread share one kind of handle: SetEvent or a thread's end
 * raises the flag under the mutex and then notifies, and WaitForSingleObject sleeps until it sees
 * the flag.
 */
#include "platform/com/Sync.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Shared by the handle and, for threads, the running thread.
struct Waitable {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
    // Stays true for threads, so a finished thread satisfies each later wait; only CreateEventW
    // changes it.
    bool manualReset = true;
};

struct Handle {
    std::shared_ptr<Waitable> state = std::make_shared<Waitable>();
};

Waitable *stateOf(HANDLE h)
{
    return h ? static_cast<Handle *>(h)->state.get() : nullptr;
}

} // namespace

HANDLE CreateEventW(void *, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    auto *h = new Handle;
    h->state->manualReset = manualReset != FALSE;
    h->state->signalled = initialState != FALSE;
    return h;
}

BOOL SetEvent(HANDLE event)
{
    Waitable *w = stateOf(event);
    if (!w)
        return FALSE;
    {
        std::lock_guard lock(w->mutex);
        w->signalled = true;
    }
    w->changed.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    Waitable *w = stateOf(event);
    if (!w)
        return FALSE;
    std::lock_guard lock(w->mutex);
    w->signalled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    Waitable *w = stateOf(handle);
    if (!w)
        return WAIT_FAILED;
    std::unique_lock lock(w->mutex);
    const auto ready = [w] { return w->signalled; };
    if (milliseconds == INFINITE)
        w->changed.wait(lock, ready);
    else if (!w->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
        return WAIT_TIMEOUT;
    // Taken back under the same lock that saw it raised: notify_all may wake several waiters, but
    // just one consumes an auto-reset signal.
    if (!w->manualReset)
        w->signalled = false;
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle)
{
    if (!handle)
        return FALSE;
    delete static_cast<Handle *>(handle);
    return TRUE;
}

HANDLE CreateThread(void *, size_t, LPTHREAD_START_ROUTINE start, void *parameter, DWORD, DWORD *threadId)
{
    if (!start)
        return nullptr;
    auto *h = new Handle;
    // A second owner, so the handle can be closed while the thread still has to signal its end.
    std::shared_ptr<Waitable> state = h->state;
    try {
        std::thread([state, start, parameter] {
            start(parameter);
            {
                std::lock_guard lock(state->mutex);
                state->signalled = true;
            }
            state->changed.notify_all();
        }).detach();
    } catch (...) {
        // std::thread throws when no thread can be started.
        delete h;
        return nullptr;
    }
    if (threadId)
        *threadId = 0;
    return h;
}
