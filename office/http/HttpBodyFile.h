#pragma once
// A reply body kept in an anonymous in-memory file, so the socket can take
// it with sendfile: the kernel then references its pages instead of copying
// a picture-sized body once more for every poll.

#include <QByteArray>

#include <memory>

class HttpBodyFile
{
public:
    // Null when the file cannot be made; the body is then written as bytes.
    static std::shared_ptr<const HttpBodyFile> holding(const QByteArray &bytes);
    ~HttpBodyFile();
    HttpBodyFile(const HttpBodyFile &) = delete;
    HttpBodyFile &operator=(const HttpBodyFile &) = delete;

    // Sends bytes [from, size) to the socket until it would block; returns
    // how far the body has gone; errno tells why it stopped short.
    qint64 sendTo(int socket, qint64 from) const;
    qint64 size() const { return m_size; }

private:
    HttpBodyFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}
    int m_fd;
    qint64 m_size;
};
