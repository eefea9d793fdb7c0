#pragma once

// The channel between processes: connections over Unix sockets, the thread
// that reads them, calls and their replies, exported objects and proxies.
// Incoming calls run on the thread that handed the object out, through its
// message queue; a thread that calls out pumps its own queue until the reply.
#include "platform/com/ComChannelFrame.h"

#include <memory>

namespace tq::com::channel {

class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

// The base of every proxy: one per remote object and connection.
class ProxyCore
{
public:
    ProxyCore(ConnectionPtr connection, uint64_t object);
    virtual ~ProxyCore();
    virtual IUnknown *identity() = 0;
    // The proxy as iid when it stands for that interface; null otherwise.
    virtual void *as(REFIID iid) = 0;

    ULONG addRef();
    ULONG release();
    HRESULT queryInterface(REFIID iid, void **out);
    // A call and its reply; the reply's reader starts after the HRESULT.
    HRESULT call(Iface iface, uint16_t method, FrameWriter &args, std::vector<uint8_t> *reply = nullptr);
    void oneWay(Iface iface, uint16_t method, FrameWriter &args);
    Connection &connection() { return *m_connection; }
    uint64_t object() const { return m_object; }
    void markSupported(Iface iface);

private:
    friend class Connection;
    ConnectionPtr m_connection;
    uint64_t m_object;
    ULONG m_refs = 0;
    uint64_t m_marshals = 0;
    // Interfaces the remote object answered yes (bit set) or no to.
    uint32_t m_known = 0;
    uint32_t m_supported = 0;
};

// The proxy behind an interface pointer, or null for a local object.
ProxyCore *proxyCoreOf(IUnknown *object);

// Writes an interface pointer of the calling thread's (or a proxy back to
// its owner). Null writes a null reference.
void writeInterface(Connection &connection, FrameWriter &w, IUnknown *object, REFIID iid);
// Reads an interface reference as iid (with a reference for the caller).
HRESULT readInterface(Connection &connection, FrameReader &r, REFIID iid, void **out);

// Stubs: run an incoming call on the object; write the reply after the
// HRESULT the function returns.
HRESULT dispatchCall(Connection &connection, IUnknown *object, Iface iface, uint16_t method, FrameReader &args,
                     FrameWriter &reply);
// Makes the proxy for a remote object reached first as iid.
ProxyCore *makeProxy(const ConnectionPtr &connection, uint64_t object, Iface iface);

// The class object of a class served by another process.
HRESULT remoteClassObject(REFCLSID clsid, REFIID iid, void **out);
// Publishes the resumed classes, withdraws the others.
void publishClasses();
// The end of thread's apartment: every object it exported is released and
// disconnected, so peers that still hold one get errors instead of keeping
// it alive.
void disconnectThread(DWORD thread);

// How long a call waits for its reply. A peer that does not answer within
// it (hung, stopped) is taken for gone: the call fails with RPC_E_TIMEOUT and
// the connection ends, so later calls fail at once and what each side held
// of the other goes.
inline constexpr int kDefaultCallTimeLimitMs = 60000;
int callTimeLimitMs();
void setCallTimeLimitMs(int ms);

// Counts for tests: live proxies, live exported objects of this process.
size_t liveProxyCount();
size_t liveExportCount();

} // namespace tq::com::channel
