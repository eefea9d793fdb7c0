/*
 * Checks how the owner of a loopback socket is found, first on fixed text in the layout of the
 * kernel's /proc/net/tcp and tcp6 tables, then on live sockets. The fixed tables give other users'
 * uids, odd rows and damaged rows, which a test could not produce with its own sockets. The live
 * tests open listeners and connections in this process, so the expected owner is getuid(). They
 * compare the direct lookups with the same search over the tables, so that both ways must agree.
 */
#include "platform/LoopbackSocketOwner.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace LoopbackSocketOwner;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

// The header and rows as the kernel writes them, 127.0.0.1 being 0100007F.
const QByteArray kTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:238F 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 1 1\n"
    "   1: 0100007F:C350 0100007F:238F 01 00000000:00000000 00:00000000 00000000  1002        0 2 1\n"
    "   2: 0200007F:C351 0100007F:238F 01 00000000:00000000 00:00000000 00000000  1003        0 3 1\n"
    "   3: 0100007F:C352 0100007F:238F 06 00000000:00000000 03:00000000 00000000     0        0 0 3\n"
    "   4: garbage line\n"
    "   5: 0100007F:C353 0100007F:238F 01 00000000:00000000 00:00000000 00000000 -1 0 4 1\n";

// IPv6 addresses are printed as four 32-bit words, each in the byte order of a little-endian
// machine. The last word of ::1 therefore reads 01000000, and the FFFF of a mapped address comes
// first in its word.
const QByteArray kTable6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
    "tm->when retrnsmt   uid  timeout inode\n"
    // ::ffff:127.0.0.1:50004 to 127.0.0.1:9103, and ::1:50005 to ::1:9103.
    "   0: 0000000000000000FFFF00000100007F:C354 0000000000000000FFFF00000100007F:238F 01 00000000:00000000 "
    "00:00000000 00000000  2001        0 1 1\n"
    "   1: 00000000000000000000000001000000:C355 00000000000000000000000001000000:238F 01 00000000:00000000 "
    "00:00000000 00000000  2002        0 2 1\n";

// A table that cannot be opened, such as tcp6 on a system without IPv6, comes back empty, and a
// search in it finds nothing.
QByteArray procTable(const char *path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A connection between two local sockets has a row for each end. The peer's row is the one with
// the peer's address in the local column and ours in the remote column, and its uid is the answer.
TEST(LoopbackSocketOwner, FindsThePeerOfAConnectionInTheTables)
{
    struct Case {
        const char *what;
        // A reference, so the tables must outlive the cases; both are constants of the file.
        const QByteArray &table;
        QHostAddress peer;
        quint16 peerPort;
        QHostAddress local;
        std::optional<uid_t> owner;
    };
    const QHostAddress loopback6(QHostAddress::LocalHostIPv6);
    // The ports are the decimal form of the hex in the tables: C350 is 50000, C351 is 50001 and so
    // on up to C355, which is 50005. State 01 is an established connection, 0A a listener and 06
    // TIME_WAIT. The last has no owning process any more and shows uid 0, which must not be taken
    // for root.
    const Case cases[] = {
        {"an IPv4 peer", kTable, kLoopback, 50000, kLoopback, 1002},
        {"a peer on another loopback address", kTable, QHostAddress("127.0.0.2"), 50001, kLoopback, 1003},
        {"a peer address that does not match", kTable, QHostAddress("127.0.0.3"), 50001, kLoopback, std::nullopt},
        {"the wrong peer port", kTable, kLoopback, 50009, kLoopback, std::nullopt},
        {"the listener is no peer", kTable, kLoopback, 9103, kLoopback, std::nullopt},
        {"TIME_WAIT is listed as root's", kTable, kLoopback, 50002, kLoopback, std::nullopt},
        {"a row with a bad uid", kTable, kLoopback, 50003, kLoopback, std::nullopt},
        {"an IPv6 socket talking IPv4", kTable6, kLoopback, 50004, kLoopback, 2001},
        {"an IPv6 peer", kTable6, loopback6, 50005, loopback6, 2002},
        {"IPv4 does not match an IPv6 row", kTable6, kLoopback, 50005, kLoopback, std::nullopt},
    };
    // Port 9103 is 238F in the tables, the remote port of the connection rows.
    for (const Case &c : cases)
        EXPECT_EQ(findPeerUid(c.table, c.peer, c.peerPort, c.local, 9103), c.owner) << c.what;
}

TEST(LoopbackSocketOwner, ListenersOnEveryAddressTakeLoopbackConnects)
{
    const QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:2390 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 1 1\n"
        "   1: 00000000:2390 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1002        0 2 1\n"
        "   2: 0200007F:2390 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1003        0 3 1\n"
        "   3: 00000000:2390 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1004        0 4 1\n";
    const QHostAddress loopback6(QHostAddress::LocalHostIPv6);
    EXPECT_EQ(findListenerUids(table, 9104), (QList<uid_t>{1001, 1002}));
    EXPECT_EQ(findListenerUids(table, 9104, QHostAddress("127.0.0.2")), (QList<uid_t>{1002, 1003}));
    EXPECT_EQ(findListenerUids(table, 9104, loopback6), QList<uid_t>{});
    const QByteArray table6 =
        "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
        "tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000000000000000000000000000:2390 00000000000000000000000000000000:0000 0A 00000000:00000000 "
        "00:00000000 00000000  2001        0 1 1\n"
        "   1: 0000000000000000FFFF00000100007F:2390 00000000000000000000000000000000:0000 0A 00000000:00000000 "
        "00:00000000 00000000  2002        0 2 1\n"
        "   2: 00000000000000000000000001000000:2390 00000000000000000000000000000000:0000 0A 00000000:00000000 "
        "00:00000000 00000000  2003        0 3 1\n";
    // ::, ::ffff:127.0.0.1, but not ::1; for ::1 the other way round.
    EXPECT_EQ(findListenerUids(table6, 9104), (QList<uid_t>{2001, 2002}));
    // The socket on :: matches again, now together with the one on ::1, and the mapped IPv4
    // address drops out.
    EXPECT_EQ(findListenerUids(table6, 9104, loopback6), (QList<uid_t>{2001, 2003}));
    // A null address matches no row, not even the one bound to ::.
    EXPECT_EQ(findListenerUids(table6, 9104, QHostAddress()), QList<uid_t>{});
}

TEST(LoopbackSocketOwner, CutOrGarbledRowsAreLeftOut)
{
    const QByteArray row = "   1: 0100007F:C350 0100007F:238F 01 00000000:00000000 00:00000000 00000000  1002 0 2 1";
    // The intact row has to parse first, or the empty results below would prove nothing about the
    // damage.
    ASSERT_EQ(parseSocketTable(row).size(), 1);
    // Each entry spoils one thing in the good row, so each shows that a particular check works by
    // itself. The largest 32-bit value is 4294967295, which 99999999999 exceeds.
    const QByteArray broken[] = {
        row.left(row.indexOf("1002")),                                                     // cut before the uid
        QByteArray(row).replace("0100007F:C350", "0100007F:C35"),                          // a short port
        QByteArray(row).replace("0100007F:C350", "100007F:C350"),                          // a short address
        QByteArray(row).replace("0100007F:238F", "0000000000000000FFFF00000100007F:238F"), // mixed families
        QByteArray(row).replace("0100007F:C350", "0100007G:C350"),                         // not hex
        QByteArray(row).replace(" 01 ", " 101 "),                                          // a state of three digits
        QByteArray(row).replace("1002", "99999999999"),                                    // a uid past 32 bits
    };
    for (const QByteArray &line : broken)
        EXPECT_TRUE(parseSocketTable(line).isEmpty()) << line.constData();
    // Rows around a broken one still count; no trailing line break needed.
    EXPECT_EQ(parseSocketTable(row + "\n" + broken[1] + "\n\n" + row).size(), 2);
}

TEST(LoopbackSocketOwner, AConnectionFromThisProcessIsOurOwn)
{
    QTcpServer server;
    // Port 0 lets the system choose a free port, so the test does not clash with services already
    // running.
    ASSERT_TRUE(server.listen(kLoopback, 0));
    EXPECT_EQ(listenerUid(server.serverPort()), getuid());
    EXPECT_TRUE(listenerIsOurs(server.serverPort()));
    QTcpSocket client;
    client.connectToHost(kLoopback, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    // No event loop runs here, so the blocking wait calls are what drive the connection forward.
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket *accepted = server.nextPendingConnection();
    QString refusal;
    // Addresses and ports are read from the accepted socket, so peer means the client end and
    // local the server end.
    EXPECT_TRUE(peerIsOurs(accepted->peerAddress(), accepted->peerPort(), accepted->localAddress(),
                           accepted->localPort(), &refusal))
        << refusal.toStdString();
    // The same peer in a table that names another user is refused.
    const QByteArray row = QStringLiteral("   1: 0100007F:%1 0100007F:%2 01 00000000:00000000 00:00000000 00000000 "
                                          " %3        0 2 1\n")
                               .arg(accepted->peerPort(), 4, 16, QLatin1Char('0'))
                               .arg(server.serverPort(), 4, 16, QLatin1Char('0'))
                               .arg(getuid() + 1)
                               .toUpper()
                               .toLatin1();
    // The header of kTable is joined with one made-up row for this very connection, so every field
    // matches and the uid alone differs. Its ports are four upper-case hex digits like the
    // kernel's, 50000 becoming C350.
    const auto stranger = findPeerUid(kTable.left(kTable.indexOf('\n') + 1) + row, accepted->peerAddress(),
                                      accepted->peerPort(), accepted->localAddress(), accepted->localPort());
    // Stops the test when no row was found, since the next line dereferences the result.
    ASSERT_TRUE(stranger);
    EXPECT_NE(*stranger, getuid());
}

// Peers whose socket is not a plain 127.0.0.1 one: a client bound to another
// loopback address, and an IPv6 socket connected to 127.0.0.1 (listed in
// tcp6 as ::ffff:127.0.0.1, as dual-stack clients make them).
TEST(LoopbackSocketOwner, FindsPeersOfEveryLoopbackForm)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(kLoopback, 0));
    const quint16 port = server.serverPort();
    // Accepts the connection just made and looks up its owner both ways. A failed ASSERT inside
    // the lambda leaves only the lambda, and the test itself goes on.
    auto expectOurs = [&](const char *what) {
        ASSERT_TRUE(server.waitForNewConnection(5000)) << what;
        QTcpSocket *accepted = server.nextPendingConnection();
        const QHostAddress peer = accepted->peerAddress();
        EXPECT_EQ(peerUid(peer, accepted->peerPort(), kLoopback, port), getuid()) << what;
        // The kernel's own tables, read the way the fallback reads them.
        auto listed = findPeerUid(procTable("/proc/net/tcp"), peer, accepted->peerPort(), kLoopback, port);
        if (!listed)
            listed = findPeerUid(procTable("/proc/net/tcp6"), peer, accepted->peerPort(), kLoopback, port);
        EXPECT_EQ(listed, getuid()) << what;
        // Closes the server's end before the next client is tried; otherwise it would live as long
        // as the server, its parent.
        delete accepted;
    };

    // Plain socket calls are used because the client must choose its own source address before it
    // connects.
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    // 0x7F000002 is 127.0.0.2. The port stays 0 from the initialisation, so bind picks a free one.
    from.sin_addr.s_addr = htonl(0x7F000002);
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr *>(&from), sizeof from), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    // A blocking connect is fine in the same thread: the kernel completes the handshake from the
    // listen queue before the server accepts.
    ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    expectOurs("127.0.0.2");
    ::close(other);

    const int dual = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The IPv4 part above has already run by now; only the rest is skipped on a system without
    // IPv6.
    if (dual < 0)
        GTEST_SKIP() << "no IPv6 here";
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    mapped.sin6_port = htons(port);
    ASSERT_EQ(::inet_pton(AF_INET6, "::ffff:127.0.0.1", &mapped.sin6_addr), 1);
    ASSERT_EQ(::connect(dual, reinterpret_cast<sockaddr *>(&mapped), sizeof mapped), 0);
    expectOurs("::ffff:127.0.0.1");
    ::close(dual);

    QTcpServer server6;
    // IPv6 sockets can exist while ::1 is not configured, so failing to listen ends the test
    // without an error.
    if (!server6.listen(QHostAddress::LocalHostIPv6, 0))
        return;
    QTcpSocket client6;
    client6.connectToHost(QHostAddress::LocalHostIPv6, server6.serverPort());
    ASSERT_TRUE(client6.waitForConnected(5000));
    ASSERT_TRUE(server6.waitForNewConnection(5000));
    QTcpSocket *accepted6 = server6.nextPendingConnection();
    // Both ends are ::1 here, which tests the lookup with addresses that are not mapped IPv4.
    EXPECT_EQ(
        peerUid(accepted6->peerAddress(), accepted6->peerPort(), accepted6->localAddress(), accepted6->localPort()),
        getuid());
}

// Each listener is found for the addresses it takes connects to, and not for
// the others, by the kernel's diagnostics and in the tables alike. A socket
// on :: counts for IPv4 too: the listings do not tell a v6-only one.
TEST(LoopbackSocketOwner, FindsOurOwnListenersForTheAddressesTheyTake)
{
    const QHostAddress loopback2("127.0.0.2");
    const QHostAddress loopback6(QHostAddress::LocalHostIPv6);
    // One listener: the address it is bound to, the addresses for which it must be found, and
    // those for which it must not.
    struct Case {
        QHostAddress bound;
        QList<QHostAddress> taken;
        QList<QHostAddress> notTaken;
    };
    const Case cases[] = {
        {kLoopback, {kLoopback}, {loopback2, loopback6}},
        {loopback2, {loopback2}, {kLoopback, loopback6}},
        {QHostAddress(QHostAddress::AnyIPv4), {kLoopback, loopback2}, {loopback6}},
        {QHostAddress(QHostAddress::Any), {kLoopback, loopback2, loopback6}, {}},
        {loopback6, {loopback6}, {kLoopback, loopback2}},
        {QHostAddress(QHostAddress::AnyIPv6), {kLoopback, loopback6}, {}},
    };
    for (const Case &c : cases) {
        QTcpServer server;
        // Only this case is passed over, and the IPv4 cases still run.
        if (!server.listen(c.bound, 0))
            continue; // no IPv6 here
        const quint16 port = server.serverPort();
        // Read after listen has succeeded, so the new socket is in the snapshot. The header of
        // tcp6 ends up in the middle of the text, where it is left out like any other line that
        // does not parse.
        const QByteArray tables = procTable("/proc/net/tcp") + procTable("/proc/net/tcp6");
        for (const QHostAddress &address : c.taken) {
            EXPECT_EQ(listenerUid(port, address), getuid())
                << c.bound.toString().toStdString() << " for " << address.toString().toStdString();
            EXPECT_TRUE(listenerIsOurs(port, address));
            // Comparing with a list of exactly one entry also catches a listener that is counted
            // twice, once for each table.
            EXPECT_EQ(findListenerUids(tables, port, address), QList<uid_t>{getuid()});
        }
        for (const QHostAddress &address : c.notTaken) {
            EXPECT_EQ(listenerUid(port, address), std::nullopt)
                << c.bound.toString().toStdString() << " for " << address.toString().toStdString();
            // The tables hold the listener's row at this point, so an empty list means that the
            // address was compared and not just the port.
            EXPECT_EQ(findListenerUids(tables, port, address), QList<uid_t>{});
        }
    }
}

TEST(LoopbackSocketOwner, KnowsNoOwnerForSocketsThatDoNotExist)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(kLoopback, 0));
    QTcpSocket client;
    client.connectToHost(kLoopback, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    // Wrong peer port, and a port nobody listens on once the server closes.
    QString refusal;
    // Flipping the lowest bit gives a neighbouring port that is sure to differ and stays within 16
    // bits: 50000 becomes 50001, and 50001 becomes 50000.
    EXPECT_FALSE(peerIsOurs(kLoopback, quint16(client.localPort() ^ 1), kLoopback, server.serverPort(), &refusal));
    EXPECT_TRUE(refusal.contains(QStringLiteral("cannot be found"))) << refusal.toStdString();
    // A lookup of no connection on the listener's port: the listener is no peer.
    EXPECT_EQ(peerUid(kLoopback, server.serverPort(), kLoopback, quint16(client.localPort() ^ 1)), std::nullopt);
    // Kept in a variable because serverPort() returns 0 once the server is closed.
    const quint16 port = server.serverPort();
    client.abort();
    server.close();
    EXPECT_EQ(listenerUid(port), std::nullopt);
    EXPECT_EQ(listenerUid(port, QHostAddress(QHostAddress::LocalHostIPv6)), std::nullopt);
    // Having no owner must count as not ours, so a missing listener is refused just like one of
    // another user.
    EXPECT_FALSE(listenerIsOurs(port));
}
