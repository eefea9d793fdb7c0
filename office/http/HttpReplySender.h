#pragma once
// Sends the replies of the plug-in server that do not leave at once (large
// ones, and any the kernel did not take whole) on a thread of its own: the
// loopback delivery of a picture-sized reply is the largest cost of a poll,
// and the server's thread is the GUI thread. Each connection is closed once
// its reply has gone, or reset once its lifetime has passed.

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class HttpConnection;

class HttpReplySender
{
public:
    HttpReplySender() = default;
    ~HttpReplySender();
    HttpReplySender(const HttpReplySender &) = delete;
    HttpReplySender &operator=(const HttpReplySender &) = delete;

    // Takes a connection whose reply has started (its notifiers released);
    // from then on only the sender's thread touches it.
    void take(std::shared_ptr<HttpConnection> connection);
    // Connections taken and not yet closed.
    int count() const { return m_count.load(); }

private:
    void run();

    int m_epoll = -1;
    int m_wake = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<HttpConnection>> m_incoming;
    std::atomic<int> m_count{0};
    std::atomic<bool> m_stopping{false};
};
