// The kernel's TCP socket tables (/proc/net/tcp and tcp6) as the loopback
// services read them to learn who holds the other end of a connection. Each
// row read must be written back in the kernel's form and read the same, and
// the lookups must find exactly the rows the table holds.
#include "platform/LoopbackSocketOwner.h"

#include <QByteArray>
#include <QHostAddress>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using LoopbackSocketOwner::SocketRow;

// The address as the kernel prints it: each 32-bit word in network order
// printed as a native integer; IPv4 (mapped) addresses in the short form.
QByteArray kernelEndpoint(const Q_IPV6ADDR &address, quint16 port, bool ipv4)
{
    QByteArray text;
    for (int w = ipv4 ? 3 : 0; w < 4; ++w) {
        quint32 word;
        std::memcpy(&word, &address.c[w * 4], 4);
        text += QByteArray::number(word, 16).rightJustified(8, '0').toUpper();
    }
    return text + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

bool isMapped(const Q_IPV6ADDR &address)
{
    static const quint8 prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(address.c, prefix, 12) == 0;
}

bool sameRow(const SocketRow &a, const SocketRow &b)
{
    return std::memcmp(a.local.c, b.local.c, 16) == 0 && std::memcmp(a.remote.c, b.remote.c, 16) == 0 &&
           a.localPort == b.localPort && a.remotePort == b.remotePort && a.state == b.state && a.uid == b.uid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray table(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<SocketRow> rows = LoopbackSocketOwner::parseSocketTable(table);
    for (const SocketRow &row : rows) {
        // Both addresses IPv4 (mapped) go back in the short form, else the long one.
        const bool ipv4 = isMapped(row.local) && isMapped(row.remote);
        const QByteArray line = "0: " + kernelEndpoint(row.local, row.localPort, ipv4) + ' ' +
                                kernelEndpoint(row.remote, row.remotePort, ipv4) + ' ' +
                                QByteArray::number(row.state, 16).rightJustified(2, '0') + " 0:0 0:0 0 " +
                                QByteArray::number(row.uid);
        const QList<SocketRow> again = LoopbackSocketOwner::parseSocketTable(line);
        if (again.size() != 1 || !sameRow(again.first(), row))
            std::abort();
    }
    if (rows.isEmpty())
        return 0;

    // Ask for the ends of the first row: its peer lookup must find a row of
    // the table (the first that matches), and its listeners are rows too.
    const SocketRow &first = rows.first();
    const auto owner = LoopbackSocketOwner::findPeerUid(table, QHostAddress(first.local), first.localPort,
                                                        QHostAddress(first.remote), first.remotePort);
    if (owner) {
        bool listed = false;
        for (const SocketRow &row : rows)
            listed = listed || (row.uid == *owner && row.localPort == first.localPort);
        if (!listed)
            std::abort();
    }
    const QList<uid_t> listeners =
        LoopbackSocketOwner::findListenerUids(table, first.localPort, QHostAddress(first.local));
    qsizetype listening = 0;
    for (const SocketRow &row : rows)
        listening += row.state == 0x0A && row.localPort == first.localPort;
    if (listeners.size() > listening)
        std::abort();
    return 0;
}
