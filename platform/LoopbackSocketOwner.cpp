#include "platform/LoopbackSocketOwner.h"

#include <QByteArray>
#include <QFile>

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
#include <cstring>

namespace LoopbackSocketOwner {
namespace {

// The kernel's TCP states (include/net/tcp_states.h); the last one is a
// half-open connection that the listing shows before it is a socket.
constexpr int kTimeWait = TCP_TIME_WAIT;
constexpr int kListen = TCP_LISTEN;
constexpr int kNewSynReceived = 12;

// The address of an IPv4 address given in network order, in IPv6 form.
Q_IPV6ADDR mappedAddress(quint32 networkOrder)
{
    Q_IPV6ADDR address{};
    address.c[10] = 0xFF;
    address.c[11] = 0xFF;
    std::memcpy(&address.c[12], &networkOrder, 4);
    return address;
}

bool sameAddress(const Q_IPV6ADDR &a, const Q_IPV6ADDR &b)
{
    return std::memcmp(a.c, b.c, sizeof a.c) == 0;
}

bool isMapped(const Q_IPV6ADDR &address)
{
    static const Q_IPV6ADDR prefix = mappedAddress(0);
    return std::memcmp(address.c, prefix.c, 12) == 0;
}

// A listener bound here takes a connect to `target`: one bound to that
// address, to the wildcard of its family, or to the IPv6 wildcard, which
// takes IPv4 too unless it is v6-only (neither listing tells, so it counts).
bool takesConnectsTo(const Q_IPV6ADDR &bound, const Q_IPV6ADDR &target)
{
    static const Q_IPV6ADDR anyIPv4 = mappedAddress(0);
    return sameAddress(bound, target) || sameAddress(bound, Q_IPV6ADDR{}) ||
           (isMapped(target) && sameAddress(bound, anyIPv4));
}

bool isListenerFor(const SocketRow &row, const Q_IPV6ADDR &target, quint16 port)
{
    return row.state == kListen && row.localPort == port && takesConnectsTo(row.local, target);
}

// The connected sockets whose owner the listing tells: a socket in
// TIME_WAIT or a half-open one is shown as root's.
bool isConnection(int state)
{
    return state != kListen && state != kTimeWait && state != kNewSynReceived;
}

// 1 to 8 hex digits.
std::optional<quint32> hexNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value << 4 | quint32(digit);
    }
    return value;
}

std::optional<uid_t> decimalUid(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    quint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + quint64(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return uid_t(value);
}

// "0100007F:238F" or its 32-digit IPv6 form: each 32-bit word of the
// address as the kernel keeps it (network order) printed as a native
// integer, then the port in host order. `digits` is 8 or 32.
bool parseEndpoint(QByteArrayView text, qsizetype digits, Q_IPV6ADDR &address, quint16 &port)
{
    if (text.size() != digits + 5 || text[digits] != ':')
        return false;
    const auto number = hexNumber(text.sliced(digits + 1));
    if (!number)
        return false;
    port = quint16(*number);
    quint32 words[4] = {};
    for (qsizetype w = 0; w < digits / 8; ++w) {
        const auto word = hexNumber(text.sliced(w * 8, 8));
        if (!word)
            return false;
        words[w] = *word;
    }
    if (digits == 8)
        address = mappedAddress(words[0]);
    else
        std::memcpy(address.c, words, sizeof words);
    return true;
}

// Splits one line at blanks into at most `count` fields; the number found.
int splitFields(QByteArrayView line, QByteArrayView *fields, int count)
{
    int found = 0;
    qsizetype i = 0;
    while (found < count) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size())
            break;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        fields[found++] = line.sliced(start, i - start);
    }
    return found;
}

std::optional<SocketRow> parseRow(QByteArrayView line)
{
    // sl, local, remote, state, tx:rx queues, timer, retransmits, uid.
    QByteArrayView f[8];
    if (splitFields(line, f, 8) < 8)
        return std::nullopt;
    const qsizetype digits = f[1].indexOf(':');
    if (digits != 8 && digits != 32)
        return std::nullopt;
    SocketRow row;
    const auto state = f[3].size() <= 2 ? hexNumber(f[3]) : std::nullopt;
    const auto uid = decimalUid(f[7]);
    if (!parseEndpoint(f[1], digits, row.local, row.localPort) ||
        !parseEndpoint(f[2], digits, row.remote, row.remotePort) || !state || !uid)
        return std::nullopt;
    row.state = int(*state);
    row.uid = *uid;
    return row;
}

QByteArray readTable(int family)
{
    QFile file(family == AF_INET ? QStringLiteral("/proc/net/tcp") : QStringLiteral("/proc/net/tcp6"));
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

enum class Answer { Complete, NoSuchSocket, Unavailable };

SocketRow rowOf(const inet_diag_msg &message)
{
    SocketRow row;
    if (message.idiag_family == AF_INET) {
        row.local = mappedAddress(message.id.idiag_src[0]);
        row.remote = mappedAddress(message.id.idiag_dst[0]);
    } else {
        std::memcpy(row.local.c, message.id.idiag_src, sizeof row.local.c);
        std::memcpy(row.remote.c, message.id.idiag_dst, sizeof row.remote.c);
    }
    row.localPort = ntohs(message.id.idiag_sport);
    row.remotePort = ntohs(message.id.idiag_dport);
    row.state = message.idiag_state;
    row.uid = uid_t(message.idiag_uid);
    return row;
}

// Asks the kernel's socket diagnostics about the TCP sockets of `family`:
// a dump of those in `states`, or the one socket that `id` names, instead
// of reading the whole table, which the kernel builds by walking every
// socket. Each socket of the answer goes to `each`.
template <typename Each>
Answer askKernel(int family, quint32 states, bool dump, const inet_diag_sockid &id, Each each)
{
    DiagnosticsSocket &diagnostics = diagnosticsSocket;
    const int fd = diagnostics.open();
    if (fd < 0)
        return Answer::Unavailable;
    const quint32 sequence = ++diagnostics.sequence;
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
    if (::sendto(fd, &request, sizeof request, 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel) !=
        ssize_t(sizeof request)) {
        diagnostics.reset();
        return Answer::Unavailable;
    }
    std::optional<Answer> answer;
    alignas(nlmsghdr) char buffer[16384];
    while (!answer) {
        // The kernel answers within the request (and fills a dump as it is
        // read), so nothing to wait for: an empty socket is a failure.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            break;
        int left = int(n);
        for (auto *h = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(h, left) && !answer; h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_seq != sequence)
                continue; // the tail of an earlier, abandoned answer
            if (h->nlmsg_type == NLMSG_DONE) {
                answer = Answer::Complete;
            } else if (h->nlmsg_type == NLMSG_ERROR) {
                // No such socket is an answer; anything else means "read the table".
                const auto *error = static_cast<const nlmsgerr *>(NLMSG_DATA(h));
                answer = h->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) && error->error == -ENOENT
                             ? Answer::NoSuchSocket
                             : Answer::Unavailable;
            } else if (h->nlmsg_type == SOCK_DIAG_BY_FAMILY && h->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                each(rowOf(*static_cast<const inet_diag_msg *>(NLMSG_DATA(h))));
                if (!dump)
                    answer = Answer::Complete; // one socket, no closing message
            }
        }
    }
    if (!answer) {
        diagnostics.reset();  // a half-read answer must not meet the next question
        return Answer::Unavailable;
    }
    return *answer;
}

bool isPeerRow(const SocketRow &row, const Q_IPV6ADDR &peer, quint16 peerPort, const Q_IPV6ADDR &local,
               quint16 localPort)
{
    return isConnection(row.state) && row.localPort == peerPort && row.remotePort == localPort &&
           sameAddress(row.local, peer) && sameAddress(row.remote, local);
}

template <typename Each>
void eachRow(QByteArrayView table, Each each)
{
    while (!table.isEmpty()) {
        qsizetype end = table.indexOf('\n');
        if (end < 0)
            end = table.size();
        if (const auto row = parseRow(table.first(end)))
            each(*row);
        table = table.sliced(std::min(end + 1, table.size()));
    }
}

} // namespace

QList<SocketRow> parseSocketTable(QByteArrayView text)
{
    QList<SocketRow> rows;
    eachRow(text, [&](const SocketRow &row) { rows.append(row); });
    return rows;
}

QList<uid_t> findListenerUids(QByteArrayView table, quint16 port, const QHostAddress &address)
{
    QList<uid_t> owners;
    if (address.isNull())
        return owners;
    const Q_IPV6ADDR target = address.toIPv6Address();
    eachRow(table, [&](const SocketRow &row) {
        if (isListenerFor(row, target, port))
            owners.append(row.uid);
    });
    return owners;
}

std::optional<uid_t> findPeerUid(QByteArrayView table, const QHostAddress &peer, quint16 peerPort,
                                 const QHostAddress &local, quint16 localPort)
{
    const Q_IPV6ADDR peerAddress = peer.toIPv6Address();
    const Q_IPV6ADDR localAddress = local.toIPv6Address();
    std::optional<uid_t> owner;
    eachRow(table, [&](const SocketRow &row) {
        if (!owner && isPeerRow(row, peerAddress, peerPort, localAddress, localPort))
            owner = row.uid;
    });
    return owner;
}

std::optional<uid_t> listenerUid(quint16 port, const QHostAddress &address)
{
    if (address.isNull())
        return std::nullopt;
    const Q_IPV6ADDR target = address.toIPv6Address();
    QList<uid_t> owners;
    for (const int family : {AF_INET, AF_INET6}) {
        // No IPv4 socket takes a connect to an IPv6 address.
        if (family == AF_INET && !isMapped(target))
            continue;
        QList<uid_t> listed;
        const Answer answer = askKernel(family, 1u << kListen, true, inet_diag_sockid{}, [&](const SocketRow &row) {
            if (isListenerFor(row, target, port))
                listed.append(row.uid);
        });
        owners += answer == Answer::Unavailable ? findListenerUids(readTable(family), port, address) : listed;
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

bool listenerIsOurs(quint16 port, const QHostAddress &address)
{
    return listenerUid(port, address) == ::getuid();
}

std::optional<uid_t> peerUid(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort)
{
    const Q_IPV6ADDR peerAddress = peer.toIPv6Address();
    const Q_IPV6ADDR localAddress = local.toIPv6Address();
    // An IPv4 connection is found by its IPv4 addresses whichever family
    // the peer's socket has; the answer names the socket in its own family.
    const bool ipv4 = isMapped(peerAddress) && isMapped(localAddress);
    inet_diag_sockid id{};
    id.idiag_sport = htons(peerPort);
    id.idiag_dport = htons(localPort);
    if (ipv4) {
        std::memcpy(&id.idiag_src[0], &peerAddress.c[12], 4);
        std::memcpy(&id.idiag_dst[0], &localAddress.c[12], 4);
    } else {
        std::memcpy(id.idiag_src, peerAddress.c, sizeof peerAddress.c);
        std::memcpy(id.idiag_dst, localAddress.c, sizeof localAddress.c);
    }
    id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    std::optional<uid_t> owner;
    const Answer answer = askKernel(ipv4 ? AF_INET : AF_INET6, ~(1u << kListen), false, id, [&](const SocketRow &row) {
        // A lookup that finds no connection may answer with a listener.
        if (isPeerRow(row, peerAddress, peerPort, localAddress, localPort))
            owner = row.uid;
    });
    if (answer != Answer::Unavailable)
        return owner;
    if (const auto listed = findPeerUid(readTable(AF_INET), peer, peerPort, local, localPort))
        return listed;
    return findPeerUid(readTable(AF_INET6), peer, peerPort, local, localPort);
}

QString refusalLine(const QHostAddress &peer, quint16 peerPort, std::optional<uid_t> owner)
{
    const QString from = peer.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]:%2").arg(peer.toString()).arg(peerPort)
                             : QStringLiteral("%1:%2").arg(peer.toString()).arg(peerPort);
    if (owner)
        return QStringLiteral("refused the connection from %1: it comes from a process of another user (uid %2, "
                              "this service runs as uid %3)")
            .arg(from)
            .arg(*owner)
            .arg(::getuid());
    return QStringLiteral("refused the connection from %1: the process it comes from cannot be found, so it may "
                          "be another user's")
        .arg(from);
}

bool peerIsOurs(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort,
                QString *refusal)
{
    const auto owner = peerUid(peer, peerPort, local, localPort);
    if (owner == ::getuid())
        return true;
    if (refusal)
        *refusal = refusalLine(peer, peerPort, owner);
    return false;
}

} // namespace LoopbackSocketOwner
