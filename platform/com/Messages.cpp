/*
 * Recreates Win32 windows and messages between the threads of one process. A thread's queue is
 * made on first need and registered under an id; a window holds just its owning thread and its
 * procedure. Posted messages wait until the owner's loop takes them. A send from another thread
 * goes into a separate list, which the owner empties in PeekMessageW or while waiting on a send of
 * its own, and the sender blocks until then.
 */
#include "platform/com/Messages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/eventfd.h>
#include <unistd.h>

struct HWND__ {
    DWORD thread;
    WNDPROC proc;
};

namespace {

// Shared by the sender and the receiving queue, so it lasts until both let go. The receiving
// queue's mutex guards result and done.
struct SentMessage {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quitCode = 0;
    int wakeFd = -1;

    Queue() { wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }
    ~Queue()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
    // Serves two kinds of waiter: ready for GetMessageW, the eventfd for an outside poll loop. The
    // descriptor stays readable until drained, so a wake that comes before polling starts is not
    // missed.
    void wake()
    {
        ready.notify_all();
        if (wakeFd >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
        }
    }
};

// Guards the queue, class and window tables. It is not taken while a queue's mutex is held, nor
// the other way round, and window procedures run with neither locked.
std::mutex g_tableMutex;
std::condition_variable g_sentDone;
std::map<DWORD, std::shared_ptr<Queue>> g_queues;
std::map<std::u16string, WNDPROC> g_classes;
std::set<HWND> g_windows;
std::atomic<DWORD> g_nextThreadId{1};

// Folds only a to z, so class names match without regard to ASCII case; null gives an empty name.
std::u16string folded(LPCWSTR s)
{
    std::u16string out;
    for (; s && *s; ++s)
        out.push_back((*s >= u'a' && *s <= u'z') ? char16_t(*s - 32) : *s);
    return out;
}

// The calling thread's queue, made on first use and dropped when it ends.
struct ThreadQueue {
    DWORD id = g_nextThreadId++;
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    ThreadQueue()
    {
        std::lock_guard lock(g_tableMutex);
        g_queues[id] = queue;
    }
    ~ThreadQueue()
    {
        std::shared_ptr<Queue> q;
        {
            // The id leaves the table first, so later calls to queueOf fail; the queue itself
            // lives on while a sender still holds it.
            std::lock_guard lock(g_tableMutex);
            g_queues.erase(id);
        }
        // Senders still waiting get 0.
        std::lock_guard lock(queue->mutex);
        for (auto &s : queue->sent)
            s->done = true;
        queue->sent.clear();
        g_sentDone.notify_all();
    }
};

ThreadQueue &self()
{
    thread_local ThreadQueue tq;
    return tq;
}

std::shared_ptr<Queue> queueOf(DWORD thread)
{
    std::lock_guard lock(g_tableMutex);
    auto it = g_queues.find(thread);
    return it == g_queues.end() ? nullptr : it->second;
}

WNDPROC procOf(HWND window)
{
    std::lock_guard lock(g_tableMutex);
    return g_windows.count(window) ? window->proc : nullptr;
}

// Thread messages that carry a function are work posted for the thread.
bool isPostedWork(const MSG &m)
{
    return !m.hwnd && m.message == WM_NULL && m.wParam;
}

void runWork(const MSG &m)
{
    // wParam holds the function and lParam its argument, as postToThread packs them.
    reinterpret_cast<void (*)(void *)>(m.wParam)(reinterpret_cast<void *>(m.lParam));
}

// Delivers the messages other threads sent to this one.
void deliverSent()
{
    Queue &q = *self().queue;
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard lock(q.mutex);
            if (q.sent.empty())
                return;
            // Taken off the list here and run with the mutex released, since a procedure may post,
            // send or pump messages and so come back to this queue.
            s = q.sent.front();
            q.sent.pop_front();
        }
        LRESULT result = 0;
        if (s->msg.hwnd == nullptr && s->msg.message == WM_NULL) {
            runWork(s->msg);
        } else if (WNDPROC proc = procOf(s->msg.hwnd)) {
            result = proc(s->msg.hwnd, s->msg.message, s->msg.wParam, s->msg.lParam);
        }
        {
            std::lock_guard lock(q.mutex);
            s->result = result;
            s->done = true;
        }
        g_sentDone.notify_all();
    }
}

bool matches(const MSG &m, HWND window, UINT lo, UINT hi)
{
    if (window && m.hwnd != window)
        return false;
    // Zero for both bounds means no range filter. Otherwise both ends count: 5 and 7 admit 5, 6
    // and 7.
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

LRESULT sendAcross(const std::shared_ptr<Queue> &target, const MSG &msg)
{
    auto s = std::make_shared<SentMessage>();
    s->msg = msg;
    {
        std::lock_guard lock(target->mutex);
        target->sent.push_back(s);
    }
    target->wake();
    // While waiting, serve what others send to this thread so two threads
    // sending to each other do not lock up.
    for (;;) {
        deliverSent();
        std::unique_lock lock(target->mutex);
        if (s->done)
            return s->result;
        // A new send to this thread signals its own queue, not g_sentDone, so the short timeout is
        // what brings the loop back to deliverSent.
        g_sentDone.wait_for(lock, std::chrono::milliseconds(2));
        if (s->done)
            return s->result;
    }
}

} // namespace

DWORD GetCurrentThreadId()
{
    return self().id;
}

WORD RegisterClassW(const WNDCLASSW *windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    std::lock_guard lock(g_tableMutex);
    auto [it, added] = g_classes.emplace(folded(windowClass->lpszClassName), windowClass->lpfnWndProc);
    (void)it;
    // A duplicate name returns 0 and leaves the first procedure in place.
    return added ? WORD(g_classes.size()) : 0;
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, void *)
{
    // Fetched before the table is locked: a thread's first call builds its ThreadQueue, which
    // takes the same non-recursive mutex.
    const DWORD thread = GetCurrentThreadId();
    std::lock_guard lock(g_tableMutex);
    auto it = g_classes.find(folded(className));
    if (it == g_classes.end())
        return nullptr;
    HWND window = new HWND__{thread, it->second};
    g_windows.insert(window);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    std::lock_guard lock(g_tableMutex);
    // Erasing first turns away null, unknown and already destroyed handles before the delete.
    if (!g_windows.erase(window))
        return FALSE;
    delete window;
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard lock(g_tableMutex);
    return g_windows.count(window) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD *processId)
{
    if (processId)
        *processId = DWORD(::getpid());
    std::lock_guard lock(g_tableMutex);
    return g_windows.count(window) ? window->thread : 0;
}

LRESULT DefWindowProcW(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto q = queueOf(threadId);
    if (!q)
        return FALSE;
    {
        std::lock_guard lock(q->mutex);
        q->posted.push_back(MSG{nullptr, message, wParam, lParam, 0, {0, 0}});
    }
    q->wake();
    return TRUE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    auto q = thread ? queueOf(thread) : nullptr;
    if (!q)
        return FALSE;
    {
        std::lock_guard lock(q->mutex);
        q->posted.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    }
    q->wake();
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    Queue &q = *self().queue;
    {
        std::lock_guard lock(q.mutex);
        // A flag rather than a queued message, so messages posted later still come before WM_QUIT,
        // and a second call before it is taken only replaces the code.
        q.quit = true;
        q.quitCode = exitCode;
    }
    q.wake();
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread)
        return 0;
    if (thread == GetCurrentThreadId()) {
        WNDPROC proc = procOf(window);
        return proc ? proc(window, message, wParam, lParam) : 0;
    }
    auto q = queueOf(thread);
    return q ? sendAcross(q, MSG{window, message, wParam, lParam, 0, {0, 0}}) : 0;
}

BOOL PeekMessageW(MSG *msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    if (!msg)
        return FALSE;
    // Sends are served before the posted messages are searched, so even a peek that finds nothing
    // can run window procedures.
    deliverSent();
    Queue &q = *self().queue;
    std::lock_guard lock(q.mutex);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!matches(*it, window, filterMin, filterMax))
            continue;
        *msg = *it;
        if (removeMessage & PM_REMOVE)
            q.posted.erase(it);
        return TRUE;
    }
    // WM_QUIT comes once the posted messages are gone, as on Windows.
    if (q.quit && matches(MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}}, nullptr, filterMin, filterMax)) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, 0, {0, 0}};
        if (removeMessage & PM_REMOVE)
            q.quit = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageW(MSG *msg, HWND window, UINT filterMin, UINT filterMax)
{
    Queue &q = *self().queue;
    for (;;) {
        if (PeekMessageW(msg, window, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        std::unique_lock lock(q.mutex);
        // Checked under the mutex that posters and senders hold while adding, so a message that
        // arrived after the peek is seen here instead of slept through.
        if (q.sent.empty() && q.posted.empty() && !q.quit)
            q.ready.wait_for(lock, std::chrono::milliseconds(50));
    }
}

BOOL TranslateMessage(const MSG *)
{
    return FALSE;
}

LRESULT DispatchMessageW(const MSG *msg)
{
    if (!msg || !msg->hwnd) {
        // Work from postToThread has no window, so it runs here when the loop dispatches it; other
        // windowless messages are dropped.
        if (msg && isPostedWork(*msg))
            runWork(*msg);
        return 0;
    }
    WNDPROC proc = procOf(msg->hwnd);
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

int messageQueueWakeupFd()
{
    return self().queue->wakeFd;
}

void messageQueueWakeupDrain()
{
    uint64_t value = 0;
    // One read takes the whole eventfd counter, so several wakes are cleared together. The
    // messages stay queued and must still be pumped.
    [[maybe_unused]] const ssize_t n = ::read(self().queue->wakeFd, &value, sizeof value);
}

namespace tq::com {
bool postToThread(DWORD threadId, void (*fn)(void *), void *context)
{
    // The context must stay valid until the target thread runs fn. The result says only whether
    // that thread had a queue, not that fn has run.
    return PostThreadMessageW(threadId, WM_NULL, reinterpret_cast<WPARAM>(fn), reinterpret_cast<LPARAM>(context));
}

void runPostedCalls()
{
    Queue &q = *self().queue;
    for (;;) {
        MSG work{};
        {
            std::lock_guard lock(q.mutex);
            // Searched from the start each round, because the mutex is released while work runs
            // and the queue may change. Work posted by such a call is therefore also run before
            // this returns, while ordinary messages keep their place.
            auto it = std::find_if(q.posted.begin(), q.posted.end(), isPostedWork);
            if (it == q.posted.end())
                return;
            work = *it;
            q.posted.erase(it);
        }
        runWork(work);
    }
}
} // namespace tq::com
