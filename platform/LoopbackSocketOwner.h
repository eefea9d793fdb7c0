#pragma once
// Who owns a TCP socket on loopback, asked of the kernel's socket diagnostics
// (or read from /proc/net/tcp and /proc/net/tcp6 where those are closed).
// Loopback is shared by every local user, so both ends of a local service
// check that the other end runs under their own user id: a server before it
// serves a connection, a client before it sends anything.
#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>

namespace LoopbackSocketOwner {

// One socket of a /proc/net/tcp or tcp6 text. Addresses are kept in their
// IPv6 form (an IPv4 one as ::ffff:a.b.c.d), so that both tables compare
// alike: an IPv6 socket talking to 127.0.0.1 is listed in tcp6 that way.
struct SocketRow {
    Q_IPV6ADDR local{};
    quint16 localPort = 0;
    Q_IPV6ADDR remote{};
    quint16 remotePort = 0;
    int state = 0;
    uid_t uid = 0;
};

// The socket rows of a /proc/net/tcp or tcp6 text; the header and any line
// that is cut, garbled or not a row are left out.
QList<SocketRow> parseSocketTable(QByteArrayView text);

// The owner of a socket listening on port that takes a connect to
// address:port, whatever it is bound to (that address, the wildcard of its
// family, or ::, which takes IPv4 too); when several do and one belongs to
// another user, that user; nullopt when none is listed.
std::optional<uid_t> listenerUid(quint16 port, const QHostAddress &address = QHostAddress::LocalHost);

// True when the listener on address:port runs under our own user id; an
// unknown owner (nothing listed) is not ours. Clients ask this before they
// send anything to a local service.
bool listenerIsOurs(quint16 port, const QHostAddress &address = QHostAddress::LocalHost);

// The owner of the peer's socket of a connection we accepted on
// local:localPort from peer:peerPort: the socket bound to the peer's end
// whose remote end is ours, in either table.
std::optional<uid_t> peerUid(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort);

// True when that peer runs under our own user id; an unknown owner is not
// ours. Servers ask this before they read from a connection; when it is not,
// `refusal` (when given) gets the line to log.
bool peerIsOurs(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort,
                QString *refusal = nullptr);

// The line a server logs when it turns a peer away for its owner.
QString refusalLine(const QHostAddress &peer, quint16 peerPort, std::optional<uid_t> owner);

// The same lookups in the texts of the tables: the fallback, and what the
// tests and the fuzzer drive.
QList<uid_t> findListenerUids(QByteArrayView table, quint16 port,
                              const QHostAddress &address = QHostAddress::LocalHost);
std::optional<uid_t> findPeerUid(QByteArrayView table, const QHostAddress &peer, quint16 peerPort,
                                 const QHostAddress &local, quint16 localPort);

} // namespace LoopbackSocketOwner
