#include "office/http/HttpBodyFile.h"

#include <cerrno>
#include <csignal>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

std::shared_ptr<const HttpBodyFile> HttpBodyFile::holding(const QByteArray &bytes)
{
    const int fd = ::memfd_create("tarvequillo-reply", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0) {
            ::close(fd);
            return nullptr;
        }
        at += n;
    }
    return std::shared_ptr<const HttpBodyFile>(new HttpBodyFile(fd, bytes.size()));
}

HttpBodyFile::~HttpBodyFile()
{
    ::close(m_fd);
}

qint64 HttpBodyFile::sendTo(int socket, qint64 from) const
{
    // sendfile has no MSG_NOSIGNAL: a client gone before its reply would
    // raise SIGPIPE and end the program. Held back on this thread, and one
    // raised here is taken off again.
    sigset_t pipe;
    sigset_t previous;
    sigset_t pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    off_t offset = off_t(from);
    int error = 0;
    while (offset < m_size) {
        // The offset is ours, not the file's: replies to several pollers
        // may read the one file at once.
        const ssize_t n = ::sendfile(socket, m_fd, &offset, size_t(m_size - offset));
        if (n <= 0) {
            error = n < 0 ? errno : EPIPE;
            break;
        }
    }
    if (!pendingBefore) {
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            ::sigtimedwait(&pipe, nullptr, &now);
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return qint64(offset);
}
