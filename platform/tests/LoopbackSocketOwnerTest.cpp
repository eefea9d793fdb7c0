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
