#pragma once

// One socket between two processes: what each side exported to the other,
// the proxies it holds, and the calls waiting for replies.
#include "platform/com/ComChannel.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace tq::com::channel {

// A call's reply could not be read, or the peer sent something it should not.
constexpr HRESULT kMalformed = HRESULT(0x8001010Fu);
// The object id is not one this side exported on the connection.
constexpr HRESULT kUnknownObject = HRESULT(0x800401FDu);

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    explicit Connection(int fd);
    ~Connection();
    // A connection that the end of an apartment can reach (see
    // disconnectThread).
    static ConnectionPtr open(int fd);

    // A call from the calling thread; pumps its queue until the reply. The
    // reply holds what follows the HRESULT.
    HRESULT call(Iface iface, uint16_t method, uint64_t object, FrameWriter &args, std::vector<uint8_t> *reply);
    void oneWay(Iface iface, uint16_t method, uint64_t object, FrameWriter &args);
    bool send(const std::vector<uint8_t> &frame);
    bool closed();
    // Ends the connection from this side (the reading thread notices).
    void shutdown();

    // Exports: the id of an object of the calling thread, one more marshal.
    uint64_t exportObject(IUnknown *object);
    // The exported object with a reference, on its thread (or any thread
    // when a reference comes back); null otherwise.
    IUnknown *exportedObject(uint64_t id, bool anyThread = false);
    bool hasExport(uint64_t id, DWORD *thread);
    // A peer's release of count marshals; false when it does not add up.
    bool releaseExport(uint64_t id, uint64_t count);
    // Drops and releases what thread exported (the calling thread): its
    // apartment has ended, so the peer's calls on them fail.
    void dropExports(DWORD thread);

    // Proxies: the one for object (made when missing), with a reference.
    ProxyCore *proxyFor(uint64_t object, Iface iface);
    // Called with mutex held when a proxy's last reference goes.
    void proxyGone(ProxyCore *proxy, uint64_t object, uint64_t marshals);

    // The reading thread's side.
    int fd() const { return m_fd; }
    std::vector<uint8_t> &input() { return m_input; }
    bool deliverReply(uint32_t callId, std::vector<uint8_t> payload);
    // The peer is gone: fails waiting calls, releases what it held.
    void lose();

    // Set on connections accepted for a published class.
    bool accepted = false;
    CLSID servedClass{};
    DWORD classThread = 0;

    std::recursive_mutex mutex;

private:
    struct Export {
        IUnknown *object;
        DWORD thread;
        uint64_t marshals;
    };
    struct Pending {
        bool done = false;
        bool lost = false;
        std::vector<uint8_t> reply;
        int wakeFd = -1;
    };
    void idleCheck();

    int m_fd;
    std::mutex m_writeMutex;
    bool m_closed = false;
    bool m_used = false;
    std::map<uint64_t, Export> m_exports;
    // Ids of exports dropped with their apartment: the peer's late releases
    // of them are not a fault.
    std::set<uint64_t> m_dropped;
    std::map<IUnknown *, uint64_t> m_exportIds;
    uint64_t m_nextExport = 1;
    std::map<uint64_t, ProxyCore *> m_proxies;
    std::map<uint32_t, std::shared_ptr<Pending>> m_pending;
    uint32_t m_nextCall = 1;
    std::vector<uint8_t> m_input;
};

} // namespace tq::com::channel
