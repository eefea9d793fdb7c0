#pragma once
// A loopback client that plays the plug-in from its own thread, so the
// server's thread keeps running its event loop while the client waits.

#include "cmake/TqQtWait.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace httptest {

// A blocking socket to 127.0.0.1:port; -1 when the connect fails.
inline int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    timeval timeout{15, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

// Everything until the server closes (or resets) the connection.
inline QByteArray readToEnd(int fd)
{
    QByteArray out;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        out.append(chunk, n);
    }
    return out;
}

// One request, the whole reply; from the calling thread (not the server's).
inline QByteArray exchangeBlocking(quint16 port, const QByteArray &request)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return {};
    sendAll(fd, request);
    QByteArray reply = readToEnd(fd);
    ::close(fd);
    return reply;
}

// Runs `work` on another thread while this thread's event loop runs.
template <typename F>
auto runBeside(F work) -> decltype(work())
{
    auto future = std::async(std::launch::async, std::move(work));
    if (!QTest::qWaitFor([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                         30000))
        ADD_FAILURE() << "the client thread did not finish";
    return future.get();
}

inline QByteArray exchange(quint16 port, const QByteArray &request)
{
    return runBeside([port, request] { return exchangeBlocking(port, request); });
}

inline QByteArray get(quint16 port, const QByteArray &target, const QByteArray &extraHeaders = {})
{
    return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n"
                              + extraHeaders + "\r\n");
}

inline QByteArray post(quint16 port, const QByteArray &target, const QByteArray &body)
{
    return exchange(port, "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                              + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\n\r\n" + body);
}

inline QByteArray headOf(const QByteArray &reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? reply : reply.left(end + 4);
}

inline QByteArray bodyOf(const QByteArray &reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

} // namespace httptest
