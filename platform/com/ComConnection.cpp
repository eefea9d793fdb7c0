/*
 * Runs both directions of one socket: outgoing calls that wait for replies, and the reference
 * counts of objects shared with the peer. call() registers a Pending entry, sends the frame and
 * pumps the thread's messages until deliverReply or lose marks the entry done and wakes it. An
 * export holds one reference plus a count of how often the object was sent, which the peer pays
 * back through its proxy. mutex guards the tables and m_writeMutex the writing; where both are
 * needed, mutex is taken first. Exported objects are released outside mutex, on the thread that
 * exported them.
 */
#include "platform/com/ComConnection.h"

#include "platform/com/Messages.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tq::com::channel {

namespace {

// Falls only after the release has run on its thread, or when the post to that thread fails, so
// objects still waiting for their release count as live.
std::atomic<size_t> g_liveExports{0};
std::mutex g_connectionsMutex;
std::vector<std::weak_ptr<Connection>> g_connections;
std::atomic<int> g_callTimeLimitMs{kDefaultCallTimeLimitMs};

// Each thread that calls out waits on its own descriptor for replies.
int replyWakeFd()
{
    struct Fd {
        int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ~Fd() { ::close(fd); }
    };
    // Nested calls on one thread share this descriptor, so an inner call may drain the outer one's
    // wake-up. The outer call still finds its reply, since it tests done before each poll.
    thread_local Fd fd;
    return fd.fd;
}

void drain(int fd)
{
    uint64_t value = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd, &value, sizeof value);
}

void releaseOnThread(void *object)
{
    static_cast<IUnknown *>(object)->Release();
    --g_liveExports;
}

} // namespace

size_t liveExportCount()
{
    return g_liveExports;
}

int callTimeLimitMs()
{
    return g_callTimeLimitMs;
}

void setCallTimeLimitMs(int ms)
{
    g_callTimeLimitMs = ms > 0 ? ms : kDefaultCallTimeLimitMs;
}

Connection::Connection(int fd)
    : m_fd(fd)
{
}

Connection::~Connection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ConnectionPtr Connection::open(int fd)
{
    auto c = std::make_shared<Connection>(fd);
    std::lock_guard lock(g_connectionsMutex);
    std::erase_if(g_connections, [](const std::weak_ptr<Connection> &w) { return w.expired(); });
    g_connections.push_back(c);
    return c;
}

void disconnectThread(DWORD thread)
{
    // Strong references are collected first: dropExports releases objects, whose code may open
    // connections, so g_connectionsMutex must be free by then.
    std::vector<ConnectionPtr> live;
    {
        std::lock_guard lock(g_connectionsMutex);
        for (const auto &w : g_connections)
            if (ConnectionPtr c = w.lock())
                live.push_back(std::move(c));
    }
    for (const ConnectionPtr &c : live)
        c->dropExports(thread);
    // What is already queued for the thread (releases of objects a lost peer
    // held, calls that came in) runs now: nothing pumps the queue afterwards.
    tq::com::runPostedCalls();
}

bool Connection::closed()
{
    std::lock_guard lock(mutex);
    return m_closed;
}

void Connection::shutdown()
{
    // Leaves the descriptor open, because the reading thread may still be using it; lose() closes
    // it.
    std::lock_guard lock(m_writeMutex);
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

bool Connection::send(const std::vector<uint8_t> &frame)
{
    if (frame.empty())
        return false;
    // Held for the whole frame, so that parts of two frames never mix on the socket.
    std::lock_guard lock(m_writeMutex);
    size_t at = 0;
    while (at < frame.size()) {
        if (m_fd < 0)
            return false;
        const ssize_t n = ::send(m_fd, frame.data() + at, frame.size() - at, MSG_NOSIGNAL);
        if (n > 0) {
            at += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        return false;
    }
    return true;
}

HRESULT Connection::call(Iface iface, uint16_t method, uint64_t object, FrameWriter &args,
                         std::vector<uint8_t> *reply)
{
    auto pending = std::make_shared<Pending>();
    pending->wakeFd = replyWakeFd();
    uint32_t id = 0;
    {
        std::lock_guard lock(mutex);
        if (m_closed)
            return RPC_E_DISCONNECTED;
        id = m_nextCall++;
        // Ids wrap from 0xFFFFFFFF to 1, since one-way frames and releases carry 0.
        if (m_nextCall == 0)
            m_nextCall = 1;
        // The entry is in the table before the frame leaves; otherwise a fast reply would find
        // nobody waiting.
        m_pending[id] = pending;
    }
    const std::vector<uint8_t> frame = args.finish(FrameType::Call, iface, method, id, object);
    if (frame.empty() || !send(frame)) {
        std::lock_guard lock(mutex);
        m_pending.erase(id);
        return frame.empty() ? E_OUTOFMEMORY : RPC_E_DISCONNECTED;
    }
    // Serve this thread's queue (and so calls coming in) until the reply.
    const int queueFd = messageQueueWakeupFd();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_callTimeLimitMs.load());
    bool quit = false;
    int quitCode = 0;
    bool timedOut = false;
    for (;;) {
        MSG msg;
        // A WM_QUIT met here belongs to an outer message loop. It is remembered, pumping stops,
        // and it is posted again once the wait is over.
        while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = int(msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        {
            std::lock_guard lock(mutex);
            if (pending->done)
                break;
            // Tested after done, so a reply already here wins over the deadline. Time spent in
            // dispatched messages counts too.
            if (std::chrono::steady_clock::now() >= deadline) {
                m_pending.erase(id);
                timedOut = true;
                break;
            }
        }
        // The 50 ms cap makes the loop check the deadline even without a wake-up. After WM_QUIT
        // only the reply descriptor is watched, as the queue is no longer read.
        pollfd fds[2] = {{pending->wakeFd, POLLIN, 0}, {queueFd, POLLIN, 0}};
        ::poll(fds, quit ? 1 : 2, 50);
        if (fds[0].revents & POLLIN)
            drain(pending->wakeFd);
        if (!quit && (fds[1].revents & POLLIN))
            messageQueueWakeupDrain();
    }
    if (quit)
        PostQuitMessage(quitCode);
    if (timedOut) {
        // The reading thread sees the end and fails or releases the rest.
        shutdown();
        return RPC_E_TIMEOUT;
    }
    std::lock_guard lock(mutex);
    if (pending->lost)
        return RPC_E_DISCONNECTED;
    FrameReader r(pending->reply.data(), pending->reply.size());
    const HRESULT hr = r.i32();
    if (!r.ok())
        return kMalformed;
    // ok() proved that four bytes exist, so begin() + 4 lies within the reply. The rest is handed
    // over for failed HRESULTs as well.
    if (reply)
        reply->assign(pending->reply.begin() + 4, pending->reply.end());
    return hr;
}

void Connection::oneWay(Iface iface, uint16_t method, uint64_t object, FrameWriter &args)
{
    if (!closed())
        send(args.finish(FrameType::OneWay, iface, method, 0, object));
}

bool Connection::deliverReply(uint32_t callId, std::vector<uint8_t> payload)
{
    std::lock_guard lock(mutex);
    auto it = m_pending.find(callId);
    if (it == m_pending.end())
        return false;
    it->second->reply = std::move(payload);
    it->second->done = true;
    const uint64_t one = 1;
    // Written under mutex: the waiting thread cannot leave call() and end, which would close
    // wakeFd, before the lock is free.
    [[maybe_unused]] const ssize_t n = ::write(it->second->wakeFd, &one, sizeof one);
    m_pending.erase(it);
    return true;
}

void Connection::lose()
{
    std::vector<std::pair<IUnknown *, DWORD>> held;
    {
        std::lock_guard lock(mutex);
        // A second call does nothing, so the descriptor is closed once and each export is given up
        // once.
        if (m_closed)
            return;
        m_closed = true;
        for (auto &[id, p] : m_pending) {
            p->lost = p->done = true;
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(p->wakeFd, &one, sizeof one);
        }
        m_pending.clear();
        for (auto &[id, e] : m_exports)
            held.emplace_back(e.object, e.thread);
        m_exports.clear();
        m_exportIds.clear();
    }
    {
        std::lock_guard lock(m_writeMutex);
        ::close(m_fd);
        // The system may give the old number to another file; -1 keeps send, shutdown and the
        // destructor away from it.
        m_fd = -1;
    }
    // What the peer held goes at once, each on its own thread.
    for (auto &[object, thread] : held)
        if (!tq::com::postToThread(thread, releaseOnThread, object))
            --g_liveExports;
}

uint64_t Connection::exportObject(IUnknown *object)
{
    // COM gives the same IUnknown pointer for an object whichever interface is asked, so it can
    // serve as the key.
    IUnknown *identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&identity))))
        return 0;
    std::lock_guard lock(mutex);
    m_used = true;
    auto it = m_exportIds.find(identity);
    if (it != m_exportIds.end()) {
        // Sending the object again raises marshals from 1 to 2 under the same id; the export still
        // needs only one reference.
        ++m_exports[it->second].marshals;
        identity->Release();
        return it->second;
    }
    // The export keeps the reference QueryInterface gave.
    const uint64_t id = m_nextExport++;
    m_exportIds[identity] = id;
    m_exports[id] = Export{identity, GetCurrentThreadId(), 1};
    ++g_liveExports;
    return id;
}

IUnknown *Connection::exportedObject(uint64_t id, bool anyThread)
{
    std::lock_guard lock(mutex);
    auto it = m_exports.find(id);
    if (it == m_exports.end() || (!anyThread && it->second.thread != GetCurrentThreadId()))
        return nullptr;
    // Taken under the lock, so a release from the peer cannot end the object before the caller has
    // its reference.
    it->second.object->AddRef();
    return it->second.object;
}

bool Connection::hasExport(uint64_t id, DWORD *thread)
{
    std::lock_guard lock(mutex);
    auto it = m_exports.find(id);
    if (it == m_exports.end())
        return false;
    *thread = it->second.thread;
    return true;
}

bool Connection::releaseExport(uint64_t id, uint64_t count)
{
    IUnknown *object = nullptr;
    DWORD thread = 0;
    {
        std::lock_guard lock(mutex);
        auto it = m_exports.find(id);
        if (it == m_exports.end() && m_dropped.count(id))
            return count > 0;
        if (it == m_exports.end() || count == 0 || count > it->second.marshals)
            return false;
        // After three exports, a release of 2 leaves 1 and a further 1 removes the entry; a
        // release of 4 would have been refused with nothing changed.
        it->second.marshals -= count;
        if (it->second.marshals > 0)
            return true;
        object = it->second.object;
        thread = it->second.thread;
        m_exportIds.erase(object);
        m_exports.erase(it);
    }
    if (!tq::com::postToThread(thread, releaseOnThread, object))
        --g_liveExports;
    idleCheck();
    return true;
}

void Connection::dropExports(DWORD thread)
{
    std::vector<IUnknown *> held;
    {
        std::lock_guard lock(mutex);
        for (auto it = m_exports.begin(); it != m_exports.end();) {
            if (it->second.thread != thread) {
                ++it;
                continue;
            }
            held.push_back(it->second.object);
            m_exportIds.erase(it->second.object);
            // Ids only grow and are not used again, so an entry here cannot hide a later export.
            m_dropped.insert(it->first);
            it = m_exports.erase(it);
        }
    }
    if (held.empty())
        return;
    for (IUnknown *object : held) {
        object->Release();
        --g_liveExports;
    }
    idleCheck();
}

ProxyCore *Connection::proxyFor(uint64_t object, Iface iface)
{
    std::lock_guard lock(mutex);
    m_used = true;
    auto it = m_proxies.find(object);
    ProxyCore *proxy = nullptr;
    if (it != m_proxies.end()) {
        proxy = it->second;
    } else {
        proxy = makeProxy(shared_from_this(), object, iface);
        if (!proxy)
            return nullptr;
        m_proxies[object] = proxy;
    }
    // m_marshals mirrors the peer's count: two arrivals of one object give one proxy and, at its
    // end, one Release frame with count 2. Raising m_refs under the lock keeps the proxy from
    // going before the caller has it.
    ++proxy->m_refs;
    ++proxy->m_marshals;
    return proxy;
}

void Connection::proxyGone(ProxyCore *proxy, uint64_t object, uint64_t marshals)
{
    auto it = m_proxies.find(object);
    if (it != m_proxies.end() && it->second == proxy)
        m_proxies.erase(it);
    if (!m_closed && marshals) {
        FrameWriter w;
        w.u64(marshals);
        send(w.finish(FrameType::Release, Iface::Unknown, 0, 0, object));
    }
    idleCheck();
}

void Connection::idleCheck()
{
    // proxyGone arrives with mutex already held, so the mutex has to be recursive. m_used keeps a
    // fresh connection, whose tables are empty too, from ending before the first object crosses.
    std::lock_guard lock(mutex);
    if (m_used && !m_closed && m_exports.empty() && m_proxies.empty() && m_pending.empty())
        shutdown();
}

} // namespace tq::com::channel
