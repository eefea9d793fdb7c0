#include "platform/LoopbackSocketOwner.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace LoopbackSocketOwner;

TEST(LoopbackSocketOwner, ReadsListenersAndConnectionsOfTheTable)
{
    const QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:238F 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 1 1\n"
        "   1: 0100007F:C350 0100007F:238F 01 00000000:00000000 00:00000000 00000000  1002        0 2 1\n"
        "   2: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1003        0 3 1\n"
        "   3: garbage line\n";
    EXPECT_EQ(findUid(table, 9103, std::nullopt, true), uid_t(1001));
    EXPECT_EQ(findUid(table, 50000, quint16(9103), false), uid_t(1002));
    EXPECT_EQ(findUid(table, 50000, quint16(9104), false), std::nullopt);
    // A listener on every address is not a loopback listener.
    EXPECT_EQ(findUid(table, 8080, std::nullopt, true), std::nullopt);
    EXPECT_EQ(findUid(table, 9103, std::nullopt, false), std::nullopt);
}

TEST(LoopbackSocketOwner, ListenersOnEveryAddressTakeLoopbackConnects)
{
    const QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:2390 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 1 1\n"
        "   1: 00000000:2390 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1002        0 2 1\n"
        "   2: 0200007F:2390 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1003        0 3 1\n"
        "   3: 00000000:2390 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1004        0 4 1\n";
    EXPECT_EQ(findListenerUids(table, 9104), (QList<uid_t>{1001, 1002}));
    const QByteArray table6 =
        "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
        "tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000000000000000000000000000:2390 00000000000000000000000000000000:0000 0A 00000000:00000000 "
        "00:00000000 00000000  2001        0 1 1\n"
        "   1: 0000000000000000FFFF00000100007F:2390 00000000000000000000000000000000:0000 0A 00000000:00000000 "
        "00:00000000 00000000  2002        0 2 1\n"
        "   2: 00000000000000000000000001000000:2390 00000000000000000000000000000000:0000 0A 00000000:00000000 "
        "00:00000000 00000000  2003        0 3 1\n";
    // ::, ::ffff:127.0.0.1, but not ::1.
    EXPECT_EQ(findListenerUids(table6, 9104), (QList<uid_t>{2001, 2002}));
}

TEST(LoopbackSocketOwner, FindsOurOwnListenersOnEveryAddress)
{
    for (const QHostAddress &address : {QHostAddress(QHostAddress::Any), QHostAddress(QHostAddress::AnyIPv6),
                                        QHostAddress(QHostAddress::AnyIPv4)}) {
        QTcpServer server;
        if (!server.listen(address, 0))
            continue;  // no IPv6 here
        EXPECT_EQ(listenerUid(server.serverPort()), getuid()) << address.toString().toStdString();
    }
}

TEST(LoopbackSocketOwner, FindsOurOwnSockets)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    EXPECT_EQ(listenerUid(server.serverPort()), getuid());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    EXPECT_EQ(connectionUid(client.localPort(), server.serverPort()), getuid());
}

TEST(LoopbackSocketOwner, KnowsNoOwnerForSocketsThatDoNotExist)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    // Wrong peer port, and a port nobody listens on once the server closes.
    EXPECT_EQ(connectionUid(client.localPort(), quint16(server.serverPort() ^ 1)), std::nullopt);
    const quint16 port = server.serverPort();
    client.abort();
    server.close();
    EXPECT_EQ(listenerUid(port), std::nullopt);
}
