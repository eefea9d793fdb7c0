#include "office/http/HttpConnection.h"

#include "office/http/HttpBodyFile.h"

#include <QSocketNotifier>

#include <cerrno>

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Bytes read per wake-up at most, so one client streaming a large body
// cannot keep the server's thread.
constexpr qsizetype kReadPerWakeUp = 1024 * 1024;

} // namespace

HttpConnection::HttpConnection(int descriptor, HttpRequestReader::Limits limits, int requestTimeoutMs,
                               int lifetimeMs)
    : reader(limits), requestDeadline(requestTimeoutMs), lifetimeDeadline(lifetimeMs), m_fd(descriptor)
{
    silence.start();
}

HttpConnection::~HttpConnection()
{
    close(false);
}

bool HttpConnection::readAvailable()
{
    char chunk[16384];
    for (qsizetype taken = 0; taken < kReadPerWakeUp;) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            taken += n;
            silence.start();
            if (!answered && reader.outcome() == HttpRequestReader::Outcome::NeedMore)
                reader.feed(QByteArrayView(chunk, n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // End of stream or a failed socket: only a decided request is still answered.
        return reader.outcome() != HttpRequestReader::Outcome::NeedMore;
    }
    return true;
}

void HttpConnection::setReply(const HttpResponse &response)
{
    m_head = response.head();
    m_body = response.body;
    if (response.bodyFile && response.bodyFile->size() == response.body.size())
        m_bodyFile = response.bodyFile;
    m_sent = 0;
}

bool HttpConnection::sendPending()
{
    // Head and body leave in one call straight from our buffers, or the head
    // just before a body the kernel takes from its file without a copy.
    const qint64 headSize = m_head.size();
    const qint64 total = headSize + m_body.size();
    while (m_sent < total) {
        ssize_t n = 0;
        if (m_sent < headSize) {
            // constData: data() would detach, copying a body shared with its session.
            iovec parts[2] = {{const_cast<char *>(m_head.constData()) + m_sent, size_t(headSize - m_sent)},
                              {const_cast<char *>(m_body.constData()), size_t(m_body.size())}};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = m_bodyFile || m_body.isEmpty() ? 1 : 2;
            n = ::sendmsg(m_fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT | (m_bodyFile ? MSG_MORE : 0));
        } else if (m_bodyFile) {
            const qint64 from = m_sent - headSize;
            n = ssize_t(m_bodyFile->sendTo(m_fd, from) - from);
            if (n == 0)
                n = -1;  // errno tells why nothing went
        } else {
            const qint64 from = m_sent - headSize;
            n = ::send(m_fd, m_body.constData() + from, size_t(m_body.size() - from), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        if (n > 0) {
            m_sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        return true;  // the peer has gone: nothing more can be sent
    }
    return true;
}

void HttpConnection::watchReadable(QObject *context, std::function<void()> wake)
{
    if (m_read) {
        m_read->setEnabled(true);
        return;
    }
    m_read = new QSocketNotifier(m_fd, QSocketNotifier::Read, context);
    QObject::connect(m_read, &QSocketNotifier::activated, context, std::move(wake));
}

void HttpConnection::refuse(int descriptor)
{
    const linger reset{1, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(descriptor);
}

void HttpConnection::stopReading()
{
    if (m_read)
        m_read->setEnabled(false);
}

void HttpConnection::releaseNotifier()
{
    // Later, not now: this may run inside the notifier's own signal.
    if (m_read) {
        m_read->setEnabled(false);
        m_read->deleteLater();
    }
    m_read = nullptr;
}

void HttpConnection::close(bool abort)
{
    if (m_fd < 0)
        return;
    releaseNotifier();
    if (abort)
        refuse(m_fd);
    else
        ::close(m_fd);
    m_fd = -1;
}
