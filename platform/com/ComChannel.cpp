/*
 * Lets processes of the same user call each other's COM objects over Unix sockets. One background
 * thread, the Reactor, listens on a socket for each published class, reads all connections and
 * cuts their input into frames. It runs no object code itself: a call is posted to the thread that
 * owns the object, where runIncoming executes it and sends the reply, while a reply is handed to
 * the connection whose caller waits for it. On the calling side, remoteClassObject tries the
 * class's socket and, if nothing answers, starts the server and keeps trying. Other threads reach
 * the Reactor through lists guarded by its mutex and wake it through an eventfd.
 */
#include "platform/com/ComChannel.h"

#include "platform/com/Com.h"
#include "platform/com/ComChannelFolder.h"
#include "platform/com/ComConnection.h"
#include "platform/com/ComObjects.h"
#include "platform/com/ComServerLaunch.h"
#include "platform/com/Messages.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tq::com::channel {

namespace {

// No process answers on the class's socket.
constexpr HRESULT kAbsent = HRESULT(0x80080004u);

// Asks the kernel who is at the other end, so the answer does not rest on anything the peer sends.
// If the query fails, the peer counts as a stranger.
bool peerIsUs(int fd)
{
    ucred cred{};
    socklen_t size = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred
           && cred.uid == ::getuid();
}

bool socketAddress(const std::string &path, sockaddr_un &address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The path must fit with its terminator, which on Linux means at most 107 characters. An empty
    // path is refused because a leading zero byte would name an abstract address instead of a
    // file.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// inode identifies the socket file this process bound, so that a file another process later put at
// the same path is not removed. thread is the one that published the class; requests for the class
// object run there.
struct Listener {
    CLSID clsid;
    int fd;
    std::string path;
    ino_t inode;
    DWORD thread;
};

// One call on its way from the Reactor to the owning thread. The shared pointer keeps the
// connection alive while the call waits in the message queue.
struct Incoming {
    ConnectionPtr connection;
    FrameHeader header;
    std::vector<uint8_t> payload;
};

HRESULT serveClassObject(Connection &c, FrameReader &args, FrameWriter &reply)
{
    const CLSID clsid = args.guid();
    const IID iid = args.guid();
    if (!args.finished())
        return kMalformed;
    Iface iface;
    // A connection serves just the class whose socket it came in by; asking for a different one is
    // refused even if this process has it registered.
    if (!(clsid == c.servedClass))
        return CLASS_E_CLASSNOTAVAILABLE;
    if (!ifaceOf(iid, iface))
        return E_NOINTERFACE;
    // A thread whose apartment has ended hands nothing out.
    IUnknown *factory = comInitializedOnThisThread() ? comFindClassFactory(clsid) : nullptr;
    if (!factory)
        return CO_E_SERVER_STOPPING;
    void *object = nullptr;
    const HRESULT hr = factory->QueryInterface(iid, &object);
    // The object now carries its own reference from QueryInterface, so the factory's can go at
    // once. The object's is dropped in turn after writeInterface has dealt with it.
    factory->Release();
    if (SUCCEEDED(hr)) {
        writeInterface(c, reply, static_cast<IUnknown *>(object), iid);
        static_cast<IUnknown *>(object)->Release();
    }
    return hr;
}

void sendReply(Connection &c, const FrameHeader &h, HRESULT hr, FrameWriter *outs)
{
    // One-way calls get no answer, not even an error, because no caller waits for it.
    if (h.type != FrameType::Call)
        return;
    if (outs && SUCCEEDED(hr)) {
        // The result goes into the four bytes runIncoming reserved at the start of the payload,
        // since it is known only after the outputs were written.
        outs->patchU32(kHeaderSize, uint32_t(hr));
        std::vector<uint8_t> frame = outs->finish(FrameType::Reply, h.iface, h.method, h.callId, h.object);
        if (!frame.empty()) {
            c.send(frame);
            return;
        }
        // finish gave no frame, so the caller gets an error without outputs instead of waiting for
        // a reply that would not come. Failed calls take the same short form, and any outputs
        // already written are discarded.
        hr = E_OUTOFMEMORY;
    }
    FrameWriter w;
    w.i32(hr);
    c.send(w.finish(FrameType::Reply, h.iface, h.method, h.callId, h.object));
}

// Runs on the thread that owns the object, from its message queue.
void runIncoming(void *context)
{
    // Takes over the block that handle allocated, so it is freed on every path out of here.
    std::unique_ptr<Incoming> in(static_cast<Incoming *>(context));
    Connection &c = *in->connection;
    const FrameHeader &h = in->header;
    FrameReader args(in->payload.data(), in->payload.size());
    FrameWriter reply;
    // Placeholder for the HRESULT. It must be the first thing written, because sendReply patches
    // it at exactly kHeaderSize.
    reply.u32(0);
    HRESULT hr = S_OK;
    if (h.iface == Iface::ClassObject) {
        hr = serveClassObject(c, args, reply);
    } else if (IUnknown *object = c.exportedObject(h.object)) {
        hr = dispatchCall(c, object, h.iface, h.method, args, reply);
        // exportedObject handed out a reference for the duration of the call, so the object
        // survives even if the call leads to its release elsewhere.
        object->Release();
    } else {
        hr = kUnknownObject;
    }
    // Arguments that do not parse mean the two sides disagree about the protocol, so the whole
    // connection is ended and no reply is sent.
    if (hr == kMalformed) {
        c.shutdown();
        return;
    }
    sendReply(c, h, hr, &reply);
}

// Owns the reading thread and the lists others fill for it. The connections being read are a local
// of run(), so that thread handles them without the lock.
class Reactor
{
public:
    static Reactor &instance()
    {
        // Never destroyed: its thread runs until the process ends.
        static Reactor *reactor = new Reactor;
        return *reactor;
    }

    // Without the wake, a new connection would be noticed only when the current poll ends, up to a
    // second later, and the first reply would wait as long.
    void add(const ConnectionPtr &c)
    {
        std::lock_guard lock(m_mutex);
        m_added.push_back(c);
        wake();
    }

    // Needs no wake: collecting an ended child can wait for the next pass, which comes within
    // about a second.
    void addChild(pid_t pid)
    {
        std::lock_guard lock(m_mutex);
        m_children.push_back(pid);
    }

    // Brings the listeners into line with the classes now resumed: withdraws those no longer
    // listed, then opens the missing ones. The calling thread is recorded as the one that serves
    // new classes, so it must be one that pumps messages.
    void publish()
    {
        // Fetched before m_mutex is taken, so the class table's lock and this one are not held
        // together here.
        const std::vector<CLSID> resumed = comResumedClasses();
        std::lock_guard lock(m_mutex);
        for (auto it = m_listeners.begin(); it != m_listeners.end();) {
            if (std::find(resumed.begin(), resumed.end(), it->clsid) != resumed.end()) {
                ++it;
                continue;
            }
            // Remove the socket only while it is still ours.
            struct stat st {};
            if (::lstat(it->path.c_str(), &st) == 0 && st.st_ino == it->inode)
                ::unlink(it->path.c_str());
            // The Reactor may be polling this descriptor right now. Closing it here could let its
            // number be reused for another file during that poll, so the thread closes it itself
            // at the start of its next pass.
            m_retired.push_back(it->fd);
            it = m_listeners.erase(it);
        }
        for (const CLSID &clsid : resumed) {
            // A class already listening keeps its socket and thread. The same test absorbs a class
            // that occurs twice in the list.
            if (std::any_of(m_listeners.begin(), m_listeners.end(), [&](const Listener &l) { return l.clsid == clsid; }))
                continue;
            Listener l{clsid, -1, classSocketPath(clsid), 0, GetCurrentThreadId()};
            sockaddr_un address{};
            if (!socketAddress(l.path, address))
                continue;
            // A socket file left by a dead process refuses the connection. It is then removed,
            // since bind fails on a path that exists.
            if (answers(address))
                continue; // another process serves the class
            ::unlink(l.path.c_str());
            l.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (l.fd < 0)
                continue;
            struct stat st {};
            if (::bind(l.fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(l.fd, 16) != 0
                || ::lstat(l.path.c_str(), &st) != 0) {
                ::close(l.fd);
                continue;
            }
            l.inode = st.st_ino;
            m_listeners.push_back(l);
        }
        wake();
    }

private:
    Reactor()
    {
        m_control = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        // Started in the constructor body, when all members are initialised and the eventfd that
        // run() polls exists.
        m_thread = std::thread([this] { run(); });
        // The thread ends before the queues it posts to are destroyed.
        std::atexit([] { instance().stop(); });
    }

    void stop()
    {
        // The flag is set before the wake, so the thread finds it set when its poll returns.
        m_stopping = true;
        wake();
        if (m_thread.joinable())
            m_thread.join();
    }

    // A listening Unix socket accepts the connect as soon as it is queued, so a busy server also
    // counts as answering. The probe is closed at once, and the other side sees an ended
    // connection.
    static bool answers(const sockaddr_un &address)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool up = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return up;
    }

    // The eventfd adds up what is written: three wakes before the next poll are cleared by a
    // single read.
    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_control, &one, sizeof one);
    }

    // Each pass takes over the shared lists under the lock, then polls and reads without it, so
    // add and publish do not wait for network activity.
    void run()
    {
        std::vector<ConnectionPtr> connections;
        while (!m_stopping) {
            std::vector<Listener> listeners;
            {
                std::lock_guard lock(m_mutex);
                for (auto &c : m_added)
                    connections.push_back(c);
                m_added.clear();
                for (int fd : m_retired)
                    ::close(fd);
                m_retired.clear();
                listeners = m_listeners;
                // waitpid returns 0 while the child still runs. Anything else means it has just
                // been collected or is no longer ours to wait for, so it leaves the list.
                m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                                [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                                 m_children.end());
            }
            std::vector<pollfd> fds;
            fds.push_back({m_control, POLLIN, 0});
            for (const Listener &l : listeners)
                fds.push_back({l.fd, POLLIN, 0});
            // The order in fds is the control descriptor, the listeners, then the connections.
            // With 2 listeners, connection 0 is at fds[3]. Connections accepted later in this pass
            // have no entry, so the count is fixed here.
            const size_t polled = connections.size();
            for (const ConnectionPtr &c : connections)
                fds.push_back({c->fd(), POLLIN, 0});
            // The one-second limit keeps child collection going without traffic. After a failed
            // poll, such as an interrupted one, the results mean nothing and the pass starts over.
            if (::poll(fds.data(), fds.size(), 1000) < 0 || m_stopping)
                continue;
            if (fds[0].revents & POLLIN) {
                uint64_t value = 0;
                [[maybe_unused]] const ssize_t n = ::read(m_control, &value, sizeof value);
            }
            for (size_t i = 0; i < listeners.size(); ++i)
                if (fds[1 + i].revents & POLLIN)
                    accept(listeners[i], connections);
            std::vector<ConnectionPtr> kept;
            for (size_t i = 0; i < connections.size(); ++i) {
                const ConnectionPtr &c = connections[i];
                // Any event leads to a read, not just POLLIN, because a hang-up or error is
                // recognised by what recv returns. The test against polled keeps new connections
                // from indexing past the end of fds.
                if (i < polled && fds[1 + listeners.size() + i].revents && !read(c))
                    c->lose();
                else
                    kept.push_back(c);
            }
            connections.swap(kept);
        }
    }

    static void accept(const Listener &l, std::vector<ConnectionPtr> &connections)
    {
        const int fd = ::accept4(l.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Only the user's own processes may call in.
        if (!peerIsUs(fd)) {
            ::close(fd);
            return;
        }
        auto c = Connection::open(fd);
        // These fields are set before the connection joins the list, hence before its first frame
        // is read; handle and serveClassObject decide by them.
        c->accepted = true;
        c->servedClass = l.clsid;
        c->classThread = l.thread;
        connections.push_back(c);
    }

    // False when the connection has ended or broke the rules.
    static bool read(const ConnectionPtr &c)
    {
        std::vector<uint8_t> &input = c->input();
        uint8_t buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(c->fd(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0)
                return false;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // An empty socket ends the loop normally and the connection stays; other errors
                // end it.
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
            input.insert(input.end(), buffer, buffer + n);
            // A frame may arrive in pieces, so unused bytes stay in input. If 100 bytes hold a
            // complete frame of 60 and the start of another, 60 are erased and 40 wait for the
            // next recv.
            const long long at = takeFrames(input.data(), input.size(), [&](const FrameHeader &h, std::vector<uint8_t> payload) {
                return handle(c, h, std::move(payload));
            });
            if (at < 0)
                return false;
            input.erase(input.begin(), input.begin() + long(at));
        }
    }

    // Sorts one frame on the Reactor's thread. False ends the connection, so it is kept for
    // breaches of the protocol; a call that merely cannot be served gets an error reply and
    // returns true.
    static bool handle(const ConnectionPtr &c, const FrameHeader &h, std::vector<uint8_t> payload)
    {
        switch (h.type) {
        case FrameType::Reply:
            return c->deliverReply(h.callId, std::move(payload));
        case FrameType::Release: {
            FrameReader r(payload.data(), payload.size());
            const uint64_t count = r.u64();
            return r.finished() && c->releaseExport(h.object, count);
        }
        case FrameType::Call:
        case FrameType::OneWay:
            break;
        }
        DWORD thread = 0;
        if (h.iface == Iface::ClassObject) {
            // The class object can be asked for only by the side that connected, as object 0 and
            // with a reply expected.
            if (!c->accepted || h.object != 0 || h.type != FrameType::Call)
                return false;
            thread = c->classThread;
        } else if (!c->hasExport(h.object, &thread)) {
            sendReply(*c, h, kUnknownObject, nullptr);
            return true;
        }
        auto *in = new Incoming{c, h, std::move(payload)};
        // Once posted, the block belongs to runIncoming and must not be touched here. If the
        // thread takes no messages, it is still ours to delete, and the caller learns that the
        // object is gone.
        if (!tq::com::postToThread(thread, runIncoming, in)) {
            delete in;
            sendReply(*c, h, RPC_E_DISCONNECTED, nullptr);
        }
        return true;
    }

    // Guards the listener, retired, added and children lists. m_stopping is atomic and m_control
    // is fixed after construction, so both are used without it.
    std::mutex m_mutex;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    int m_control = -1;
    std::vector<Listener> m_listeners;
    std::vector<int> m_retired;
    std::vector<ConnectionPtr> m_added;
    std::vector<pid_t> m_children;
};

// Connects to the class's socket and asks for its class object; kAbsent when
// nothing answers there.
HRESULT classObjectAt(const std::string &path, REFCLSID clsid, REFIID iid, void **out)
{
    sockaddr_un address{};
    if (!socketAddress(path, address))
        return CO_E_SERVER_EXEC_FAILURE;
    // Only a socket of the user's is tried; anything else there is not followed.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return kAbsent;
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
        return E_ACCESSDENIED;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_OUTOFMEMORY;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        // ENOENT means the file went away after the lstat; ECONNREFUSED means its owner no longer
        // listens. Both allow a new server to be started, while other errors are final.
        return error == ENOENT || error == ECONNREFUSED ? kAbsent : CO_E_SERVER_EXEC_FAILURE;
    }
    if (!peerIsUs(fd)) {
        ::close(fd);
        return E_ACCESSDENIED;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto c = Connection::open(fd);
    // Must come before the call: the Reactor's thread reads the reply, and without it the call
    // would wait until its time limit.
    Reactor::instance().add(c);
    FrameWriter args;
    args.guid(clsid);
    args.guid(iid);
    std::vector<uint8_t> reply;
    HRESULT hr = c->call(Iface::ClassObject, 0, 0, args, &reply);
    if (SUCCEEDED(hr)) {
        FrameReader r(reply.data(), reply.size());
        hr = readInterface(*c, r, iid, out);
        // Bytes after the interface reference make the reply malformed. The interface already
        // obtained is released, so the caller gets null along with the error.
        if (SUCCEEDED(hr) && !r.finished()) {
            static_cast<IUnknown *>(*out)->Release();
            *out = nullptr;
            hr = kMalformed;
        }
        if (SUCCEEDED(hr) && !*out)
            hr = E_NOINTERFACE;
    }
    if (FAILED(hr))
        c->shutdown();
    // A server on its way out: another one is started.
    return hr == CO_E_SERVER_STOPPING ? kAbsent : hr;
}

} // namespace

void publishClasses()
{
    Reactor::instance().publish();
}

HRESULT remoteClassObject(REFCLSID clsid, REFIID iid, void **out)
{
    Iface iface;
    // Checked first, so that no server is started for an interface the channel cannot carry.
    if (!ifaceOf(iid, iface))
        return E_NOINTERFACE;
    const std::string path = classSocketPath(clsid);
    if (path.empty())
        return CO_E_SERVER_EXEC_FAILURE;
    HRESULT hr = classObjectAt(path, clsid, iid, out);
    // A server that answers with an error is still a server. Only the absence of one leads to a
    // launch.
    if (hr != kAbsent)
        return hr;
    pid_t pid = 0;
    hr = startLocalServer(clsid, pid);
    if (FAILED(hr))
        return hr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        hr = classObjectAt(path, clsid, iid, out);
        if (hr != kAbsent) {
            // The child is handed over only when this loop is done with it. Earlier, the Reactor
            // could collect it first, and the waitpid below would then fail and be read as a
            // server that ended.
            Reactor::instance().addChild(pid);
            return hr;
        }
        // A server that ends before it serves has failed.
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            return CO_E_SERVER_EXEC_FAILURE;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The server still runs but did not serve within 30 seconds. It is not killed, just left for
    // the Reactor to collect when it ends.
    Reactor::instance().addChild(pid);
    return CO_E_SERVER_EXEC_FAILURE;
}

} // namespace tq::com::channel
