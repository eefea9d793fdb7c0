// Many plug-ins at once: each gets exactly its own result and picture once,
// and the edit beyond the cap is refused without disturbing the others.
#include "office/http/TarvequilloHTTPServer.h"
#include "office/http/tests/HttpTestClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace httptest;

namespace {

// Equal to the default maxOpenSessions, which this test leaves in place, so one more edit is over
// the cap.
constexpr int kClients = 32;

// A reply that is not a JSON object gives an empty one, whose "ok" reads as false. A polling
// client then stops instead of going on.
QJsonObject jsonOf(const QByteArray &reply)
{
    return QJsonDocument::fromJson(bodyOf(reply)).object();
}

// The length line is needed: without it the server takes the body to be empty.
QByteArray postBlocking(quint16 port, const QByteArray &target, const QByteArray &body)
{
    return exchangeBlocking(port, "POST " + target + " HTTP/1.1\r\nContent-Length: "
                                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

// Every other picture is large enough to leave from the reply senders, so
// both ways of sending serve clients at once.
QByteArray pictureOf(const QByteArray &tag)
{
    // Skips the seven characters of "client-". For "client-13" n is 13, which is odd, so 96 KiB of
    // 'n' follow the tag; "client-12" gets the tag alone.
    const int n = tag.mid(7).toInt();
    return "PNG:" + tag + (n % 2 ? QByteArray(96 * 1024, char('a' + n % 26)) : QByteArray());
}

QByteArray getBlocking(quint16 port, const QByteArray &target)
{
    return exchangeBlocking(port, "GET " + target + " HTTP/1.1\r\n\r\n");
}

// What one client saw. Its thread alone writes it, and the test reads it after that thread has
// been joined, so no lock is needed.
struct ClientOutcome
{
    QString tag;
    QString session;
    QString equationInfo;
    QByteArray png;
    QByteArray pngFromResult;
    QByteArray secondFetch;
    // The expected baselines run from 0 to 31, so -1 shows that no result came.
    int baseline = -1;
    bool ok = false;
};

} // namespace

// Clients and workers run on their own threads, while the server is served by this one. This
// thread must therefore keep handling events until the last client is through, and it waits with
// the TQ_TRY macros.
TEST(HttpLoad, ThirtyTwoPollingClientsEachGetTheirOwnResultOnce)
{
    TarvequilloHTTPServer server(0);
    // The edit handler hands each session to a worker, which waits until
    // every edit is open (and the 33rd refused), then completes at a random
    // moment with a picture and a record of its own.
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool gate = false;
    // Filled by the edit handler and joined after the clients have ended, when no further edit can
    // add to it.
    std::vector<std::thread> workers;
    server.setEditHandler([&](const QString &id, const QString &info, bool) {
        // id and info are copied, since the handler's references may be gone by the time the
        // worker wakes.
        workers.emplace_back([&, id, info] {
            {
                // The inner block gives the mutex back before the sleep; otherwise the workers
                // would complete one after another.
                std::unique_lock lock(gateMutex);
                gateOpened.wait(lock, [&] { return gate; });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(200)));
            const QByteArray tag = QByteArray::fromBase64(info.toLatin1());
            server.completeSession(false, pictureOf(tag), "REC:" + tag, int(tag.mid(7).toInt()), 0, 0, id);
        });
    });
    ASSERT_TRUE(server.listen());
    const quint16 port = server.port();

    std::atomic<int> posted{0};
    // Sized before the threads start, so the reference each client holds to its element stays
    // valid.
    std::vector<ClientOutcome> outcomes(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            ClientOutcome &out = outcomes[size_t(i)];
            out.tag = QStringLiteral("client-%1").arg(i);
            const QByteArray info = out.tag.toLatin1().toBase64();
            const QJsonObject edit = jsonOf(postBlocking(port, "/api/edit", "{\"equationInfo\":\"" + info + "\"}"));
            out.session = edit.value(QStringLiteral("session")).toString();
            // Counted even when the edit failed, so that the wait below ends and the failure shows
            // in the checks.
            ++posted;
            if (out.session.isEmpty())
                return;
            // Allows at least 40 seconds of polling, well within the 120 the test waits for all
            // clients.
            for (int poll = 0; poll < 2000; ++poll) {
                const QJsonObject result = jsonOf(getBlocking(port, "/api/result?session=" + out.session.toLatin1()));
                if (!result.value(QStringLiteral("ok")).toBool())
                    return;
                if (result.value(QStringLiteral("done")).toBool()) {
                    out.equationInfo = result.value(QStringLiteral("equationInfo")).toString();
                    out.pngFromResult = QByteArray::fromBase64(result.value(QStringLiteral("pngBase64")).toString().toLatin1());
                    out.baseline = result.value(QStringLiteral("baseline")).toInt();
                    const QByteArray url = result.value(QStringLiteral("pngUrl")).toString().toLatin1();
                    // Cuts the scheme, host and port off the URL, as the request line carries just
                    // the path.
                    out.png = bodyOf(getBlocking(port, url.mid(url.indexOf("/api/png/"))));
                    out.secondFetch = bodyOf(getBlocking(port, url.mid(url.indexOf("/api/png/"))));
                    out.ok = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    TQ_TRY_COMPARE_WITH_TIMEOUT(posted.load(), kClients, 30000);
    // No session can be done yet, because the workers are held at the gate. The cap is thus
    // exactly reached when the next edit is posted.
    EXPECT_EQ(server.sessionCount(), kClients);
    const QByteArray refused = runBeside([port] { return postBlocking(port, "/api/edit", "{}"); });
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 503 Service Unavailable\r\n"));
    EXPECT_EQ(jsonOf(refused).value(QStringLiteral("error")).toString(), QStringLiteral("too many open edits"));
    {
        // Set under the mutex, so that a worker between checking the gate and going to sleep
        // cannot miss the notification.
        std::lock_guard lock(gateMutex);
        gate = true;
    }
    gateOpened.notify_all();
    std::atomic<bool> finished{false};
    // Joining the clients on this thread would stop its events: the server would no longer answer,
    // and the clients would never end.
    std::thread joiner([&] {
        for (auto &client : clients)
            client.join();
        finished = true;
    });
    TQ_TRY_VERIFY_WITH_TIMEOUT(finished, 120000);
    joiner.join();
    for (auto &worker : workers)
        worker.join();

    for (const ClientOutcome &out : outcomes) {
        SCOPED_TRACE(out.tag.toStdString());
        ASSERT_TRUE(out.ok);
        const QByteArray tag = out.tag.toLatin1();
        EXPECT_TRUE(out.png == pictureOf(tag));
        EXPECT_TRUE(out.pngFromResult == pictureOf(tag));
        EXPECT_EQ(QByteArray::fromBase64(out.equationInfo.toLatin1()), "REC:" + tag);
        EXPECT_EQ(out.baseline, tag.mid(7).toInt());
        EXPECT_EQ(out.secondFetch, "png not found");
    }
    // Each client's first picture fetch ended its session, so none is left for the sweep.
    EXPECT_EQ(server.sessionCount(), 0);
}
