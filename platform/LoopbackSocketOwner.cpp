#include "platform/LoopbackSocketOwner.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <arpa/inet.h>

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

} // namespace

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
    return findUid(readTable(), port, std::nullopt, true);
}

std::optional<uid_t> connectionUid(quint16 localPort, quint16 remotePort)
{
    return findUid(readTable(), localPort, remotePort, false);
}

} // namespace LoopbackSocketOwner
