#include "platform/LoopbackSocketOwner.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace LoopbackSocketOwner {
namespace {

constexpr int kListenState = 0x0A;

struct Endpoint {
    quint32 address = 0;
    quint16 port = 0;
};

// "0100007F:238F": the address as the kernel stores it (network order read
// as a native integer), then the port in host order.
std::optional<Endpoint> parseEndpoint(const QByteArray &text)
{
    const int colon = text.indexOf(':');
    if (colon != 8)
        return std::nullopt;
    bool okAddress = false;
    bool okPort = false;
    const quint32 address = text.left(colon).toUInt(&okAddress, 16);
    const uint port = text.mid(colon + 1).toUInt(&okPort, 16);
    if (!okAddress || !okPort || port > 0xFFFF)
        return std::nullopt;
    return Endpoint{address, quint16(port)};
}

QByteArray readTable()
{
    QFile file(QStringLiteral("/proc/net/tcp"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// One diagnostics socket per thread, kept open: a server asks for every
// connection it accepts.
struct DiagnosticsSocket
{
    ~DiagnosticsSocket() { reset(); }
    int open()
    {
        if (fd < 0)
            fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        return fd;
    }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd = -1;
    quint32 sequence = 0;
};
thread_local DiagnosticsSocket diagnosticsSocket;

// Sends one socket-diagnostics question about the TCP sockets of `family` in
// `states`: a dump of them, or the one socket that `id` names. False when
// the kernel did not take it whole.
bool sendDiagnosticsRequest(int fd, int family, quint32 states, bool dump, quint32 sequence,
                            const inet_diag_sockid &id = {})
{
    struct Request {
        nlmsghdr header;
        inet_diag_req_v2 diag;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST | (dump ? NLM_F_DUMP : 0);
    request.header.nlmsg_seq = sequence;
    request.diag.sdiag_family = quint8(family);
    request.diag.sdiag_protocol = IPPROTO_TCP;
    request.diag.idiag_states = states;
    request.diag.id = id;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return ::sendto(fd, &request, sizeof request, 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel) ==
           ssize_t(sizeof request);
}

// Asks the kernel's socket diagnostics for the sockets on 127.0.0.1:localPort.
// One exact lookup (a connection) or a dump of listeners, instead of reading
// the whole /proc/net/tcp, which the kernel builds by walking every socket.
// nullopt when the interface is unavailable; the caller then reads the table.
std::optional<std::optional<uid_t>> diagnosticsUid(quint16 localPort, std::optional<quint16> remotePort,
                                                    bool listening)
{
    DiagnosticsSocket &diagnostics = diagnosticsSocket;
    const int fd = diagnostics.open();
    if (fd < 0)
        return std::nullopt;
    const quint32 sequence = ++diagnostics.sequence;
    inet_diag_sockid id{};
    id.idiag_sport = htons(localPort);
    id.idiag_src[0] = htonl(INADDR_LOOPBACK);
    if (remotePort) {
        id.idiag_dport = htons(*remotePort);
        id.idiag_dst[0] = htonl(INADDR_LOOPBACK);
    }
    id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    const quint32 states = listening ? 1u << TCP_LISTEN : ~(1u << TCP_LISTEN);
    if (!sendDiagnosticsRequest(fd, AF_INET, states, listening, sequence, id)) {
        diagnostics.reset();
        return std::nullopt;
    }
    std::optional<std::optional<uid_t>> result;
    alignas(nlmsghdr) char buffer[16384];
    bool complete = false;
    for (bool more = true; more;) {
        // The kernel answers within the request (and fills a dump as it is
        // read), so nothing to wait for: an empty socket is a failure.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            break;
        int left = int(n);
        for (auto *h = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_seq != sequence)
                continue;  // the tail of an earlier, abandoned answer
            complete = h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR || !listening;
            if (h->nlmsg_type == NLMSG_DONE) {
                more = false;
                break;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                const auto *error = static_cast<const nlmsgerr *>(NLMSG_DATA(h));
                // No such socket is an answer; anything else means "ask the table".
                if (h->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) && error->error == -ENOENT)
                    result = std::optional<uid_t>();
                more = false;
                break;
            }
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                continue;
            const auto *message = static_cast<const inet_diag_msg *>(NLMSG_DATA(h));
            const bool matches = message->id.idiag_src[0] == htonl(INADDR_LOOPBACK)
                && message->id.idiag_sport == htons(localPort)
                && (message->idiag_state == TCP_LISTEN) == listening
                && (!remotePort
                    || (message->id.idiag_dst[0] == htonl(INADDR_LOOPBACK)
                        && message->id.idiag_dport == htons(*remotePort)));
            if (matches && !(result && *result))
                result = std::optional<uid_t>(uid_t(message->idiag_uid));
            if (!listening)
                more = false;
        }
    }
    if (!complete)
        diagnostics.reset();  // a half-read answer must not meet the next question
    if (listening && !result)
        result = std::optional<uid_t>();  // the dump ended without our port
    return result;
}

std::optional<uid_t> ownerUid(quint16 localPort, std::optional<quint16> remotePort, bool listening)
{
    if (const auto answer = diagnosticsUid(localPort, remotePort, listening))
        return *answer;
    return findUid(readTable(), localPort, remotePort, listening);
}

// Whether a listener bound to this address takes a connect to 127.0.0.1: the
// address itself, every address, and their IPv6 forms (an IPv6 socket takes
// IPv4 too unless it is v6-only, which the kernel does not list here).
bool acceptsLoopback(int family, const quint32 (&address)[4])
{
    const quint32 loopback = htonl(INADDR_LOOPBACK);
    if (family == AF_INET)
        return address[0] == loopback || address[0] == 0;
    if (address[0] != 0 || address[1] != 0)
        return false;
    if (address[2] == 0)
        return address[3] == 0;  // ::
    return address[2] == htonl(0xFFFF) && (address[3] == loopback || address[3] == 0);
}

// The owners of the listeners on `port` that take a connect to 127.0.0.1,
// from the socket diagnostics of one address family; nullopt when those are
// unavailable.
std::optional<QList<uid_t>> diagnosticsListeners(int family, quint16 port)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    std::optional<QList<uid_t>> owners;
    if (sendDiagnosticsRequest(fd, family, 1u << TCP_LISTEN, true, 1)) {
        QList<uid_t> found;
        alignas(nlmsghdr) char buffer[16384];
        for (bool more = true; more;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0)
                break;
            int left = int(n);
            for (auto *h = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
                if (h->nlmsg_type == NLMSG_DONE) {
                    owners = found;
                    more = false;
                    break;
                }
                if (h->nlmsg_type == NLMSG_ERROR) {
                    more = false;
                    break;
                }
                if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                    continue;
                const auto *message = static_cast<const inet_diag_msg *>(NLMSG_DATA(h));
                quint32 address[4];
                std::copy(std::begin(message->id.idiag_src), std::end(message->id.idiag_src), address);
                if (message->idiag_state == TCP_LISTEN && message->id.idiag_sport == htons(port)
                    && acceptsLoopback(family, address))
                    found.append(uid_t(message->idiag_uid));
            }
        }
    }
    ::close(fd);
    return owners;
}

QByteArray readTable6()
{
    QFile file(QStringLiteral("/proc/net/tcp6"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QList<uid_t> findListenerUids(const QByteArray &table, quint16 port)
{
    QList<uid_t> owners;
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() < 8)
            continue;
        const QByteArray &local = f[1];
        const int colon = local.indexOf(':');
        bool okPort = false, okState = false, okUid = false;
        const uint localPort = local.mid(colon + 1).toUInt(&okPort, 16);
        const int state = f[3].toInt(&okState, 16);
        const uint uid = f[7].toUInt(&okUid);
        if ((colon != 8 && colon != 32) || !okPort || !okState || !okUid || localPort != port || state != kListenState)
            continue;
        // The kernel writes each 32-bit word of the address as a native integer.
        quint32 address[4] = {0, 0, 0, 0};
        bool okAddress = true;
        for (int w = 0; w < colon / 8 && okAddress; ++w)
            address[w] = local.mid(w * 8, 8).toUInt(&okAddress, 16);
        if (okAddress && acceptsLoopback(colon == 8 ? AF_INET : AF_INET6, address))
            owners.append(uid_t(uid));
    }
    return owners;
}

std::optional<uid_t> findUid(const QByteArray &table, quint16 localPort, std::optional<quint16> remotePort,
                             bool listening)
{
    const quint32 loopback = htonl(INADDR_LOOPBACK);
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() < 8)
            continue;
        const auto local = parseEndpoint(f[1]);
        const auto remote = parseEndpoint(f[2]);
        bool okState = false;
        bool okUid = false;
        const int state = f[3].toInt(&okState, 16);
        const uint uid = f[7].toUInt(&okUid);
        if (!local || !remote || !okState || !okUid)
            continue;
        if (local->address != loopback || local->port != localPort || (state == kListenState) != listening)
            continue;
        if (remotePort && (remote->address != loopback || remote->port != *remotePort))
            continue;
        return uid_t(uid);
    }
    return std::nullopt;
}

std::optional<uid_t> listenerUid(quint16 port)
{
    QList<uid_t> owners;
    for (const int family : {AF_INET, AF_INET6}) {
        if (const auto listed = diagnosticsListeners(family, port))
            owners += *listed;
        else
            owners += findListenerUids(family == AF_INET ? readTable() : readTable6(), port);
    }
    // Another user's listener may take the connect: it decides.
    for (const uid_t owner : owners) {
        if (owner != ::getuid())
            return owner;
    }
    if (owners.isEmpty())
        return std::nullopt;
    return owners.first();
}

bool listenerIsOurs(quint16 port)
{
    return listenerUid(port) == ::getuid();
}

bool peerIsOurs(quint16 peerPort, quint16 localPort)
{
    return connectionUid(peerPort, localPort) == ::getuid();
}

std::optional<uid_t> connectionUid(quint16 localPort, quint16 remotePort)
{
    return ownerUid(localPort, remotePort, false);
}

} // namespace LoopbackSocketOwner
