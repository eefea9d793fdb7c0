/*
 * Finishes writing replies on a background thread that waits in epoll for socket room and for an
 * eventfd. take queues a connection under the mutex and signals the eventfd; run then moves the
 * whole queue into a map of its own and writes each connection as its socket allows. The map needs
 * no lock, because only run touches it. The thread starts with the first take, and the destructor
 * joins it before closing the descriptors it waits on.
 */
#include "office/http/HttpReplySender.h"

#include "office/http/HttpConnection.h"

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>

namespace {

// How often lifetimes are checked while replies are under way.
constexpr int kDeadlineCheckMs = 50;

} // namespace

HttpReplySender::~HttpReplySender()
{
    if (m_thread.joinable()) {
        // Set before the wake-up, so the thread sees it when epoll_wait returns.
        m_stopping = true;
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_wake >= 0)
        ::close(m_wake);
}

void HttpReplySender::take(std::shared_ptr<HttpConnection> connection)
{
    // This start is not guarded by the mutex, so take must be called from one thread at a time.
    if (!m_thread.joinable()) {
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = m_wake;
        if (m_epoll < 0 || m_wake < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wake) != 0) {
            // No thread to send on: the connection is reset rather than left hanging.
            connection->close(true);
            return;
        }
        m_thread = std::thread([this] { run(); });
    }
    // Raised before the connection is queued, so the thread cannot lower the count first.
    ++m_count;
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(connection));
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

void HttpReplySender::run()
{
    pthread_setname_np(pthread_self(), "http-reply");
    std::unordered_map<int, std::shared_ptr<HttpConnection>> sending;
    // Leaves epoll and the map before closing, while the descriptor still names this connection;
    // the kernel may reuse the number afterwards. Callers pass a pointer held outside the map,
    // since the erase would destroy the map's own.
    auto finish = [&](const std::shared_ptr<HttpConnection> &connection, bool abort) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection->descriptor(), nullptr);
        sending.erase(connection->descriptor());
        connection->close(abort);
        --m_count;
    };
    while (!m_stopping) {
        epoll_event events[64];
        // With nothing to send the thread sleeps until the eventfd wakes it; otherwise it wakes at
        // least every 50 ms to check lifetimes.
        const int ready = ::epoll_wait(m_epoll, events, 64, sending.empty() ? -1 : kDeadlineCheckMs);
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; i < ready; ++i) {
            if (events[i].data.fd == m_wake) {
                quint64 count = 0;
                [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
                std::vector<std::shared_ptr<HttpConnection>> taken;
                {
                    std::lock_guard lock(m_mutex);
                    // Several takes may be merged into one wake-up, so the whole queue is taken.
                    taken.swap(m_incoming);
                }
                for (const auto &connection : taken) {
                    epoll_event out{};
                    out.events = EPOLLOUT;
                    out.data.fd = connection->descriptor();
                    sending.emplace(connection->descriptor(), connection);
                    // Writing is tried at once, and a reply that is done then never enters epoll.
                    if (connection->sendPending()
                        || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, connection->descriptor(), &out) != 0)
                        finish(connection, false);
                }
                continue;
            }
            const auto found = sending.find(events[i].data.fd);
            if (found == sending.end())
                continue;
            const std::shared_ptr<HttpConnection> connection = found->second;
            if (connection->sendPending())
                finish(connection, false);
        }
        // A client that never reads its reply is cut off.
        std::vector<std::shared_ptr<HttpConnection>> expired;
        // Collected first, as finish erases from the map being walked.
        for (const auto &[fd, connection] : sending) {
            if (connection->lifetimeDeadline.hasExpired())
                expired.push_back(connection);
        }
        for (const auto &connection : expired)
            finish(connection, true);
    }
    // On leaving, connections under way and those still queued are reset, and each is taken off
    // the count.
    for (const auto &[fd, connection] : sending) {
        connection->close(true);
        --m_count;
    }
    std::lock_guard lock(m_mutex);
    for (const auto &connection : m_incoming) {
        connection->close(true);
        --m_count;
    }
    m_incoming.clear();
}
