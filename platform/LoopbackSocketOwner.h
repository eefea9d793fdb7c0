#pragma once
// Who owns a TCP socket on 127.0.0.1, asked of the kernel's socket
// diagnostics (or read from /proc/net/tcp where those are closed). Loopback is
// shared by every local user, so both ends of a local service check that the
// other end runs under their own user id.
#include <QList>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>

namespace LoopbackSocketOwner {

// The owner of a socket listening on port that takes a connect to
// 127.0.0.1:port, whatever it is bound to (127.0.0.1, 0.0.0.0, ::); when
// several do and one belongs to another user, that user; nullopt when none
// is listed.
std::optional<uid_t> listenerUid(quint16 port);

// True when the listener on 127.0.0.1:port runs under our own user id; an
// unknown owner (nothing listed) is not ours. Clients ask this before they
// send anything to a local service.
bool listenerIsOurs(quint16 port);

// True when the peer of a connection we accepted on 127.0.0.1:localPort,
// coming from 127.0.0.1:peerPort, runs under our own user id; an unknown
// owner is not ours. Servers ask this before they serve a connection.
bool peerIsOurs(quint16 peerPort, quint16 localPort);

// The owner of the connected socket bound to 127.0.0.1:localPort whose peer
// is 127.0.0.1:remotePort (the peer's view of a connection we accepted).
std::optional<uid_t> connectionUid(quint16 localPort, quint16 remotePort);

// The owners of the listeners on port in a /proc/net/tcp or tcp6 text that
// take a connect to 127.0.0.1; exposed for tests.
QList<uid_t> findListenerUids(const QByteArray &table, quint16 port);

// Parses a /proc/net/tcp text; exposed for tests.
std::optional<uid_t> findUid(const QByteArray &table, quint16 localPort, std::optional<quint16> remotePort,
                             bool listening);

} // namespace LoopbackSocketOwner
