// The plug-in server's targets: "/api/health" at 2,000 requests/s or more;
// 32 clients polling a done session that holds a 300 KB picture, each poll
// answered within 5 ms at the 95th percentile. The server runs its own
// event loop on a thread of its own, as the GUI thread would; the clients
// are plain blocking sockets.
#include "office/http/TarvequilloHTTPServer.h"
#include "bench/office_http/BlockingHttpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <time.h>
#include <vector>

namespace {

// A server on a thread with its own event loop, and one done session.
struct ServerThread
{
    ServerThread()
    {
        std::promise<void> ready;
        thread = QThread::create([this, &ready] {
            pthread_getcpuclockid(pthread_self(), &cpuClock);
            TarvequilloHTTPServer server(0);
            server.setEditHandler([this, &server](const QString &id, const QString &, bool) {
                session = id;
                server.completeSession(false, QByteArray(300 * 1024, 'p'), "record", 10, 0, 0, id);
            });
            server.listen();
            port = server.port();
            QEventLoop loop;
            stopLoop = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
            ready.set_value();
            loop.exec();
        });
        thread->start();
        ready.get_future().wait();
        roundTrip(port, "POST /api/edit HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
    }
    ~ServerThread()
    {
        stopLoop();
        thread->wait();
        delete thread;
    }
    // CPU time the server's thread has used (large replies leave from the
    // sender threads, counted apart): a figure the machine's load hardly
    // moves, unlike the latencies.
    double cpuMicroseconds() const
    {
        timespec t{};
        clock_gettime(cpuClock, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    }
    QThread *thread = nullptr;
    clockid_t cpuClock{};
    std::function<void()> stopLoop;
    std::atomic<quint16> port{0};
    QString session;
};

// CPU time of the server's reply senders ("http-reply" threads), from the
// scheduler's own count.
double senderCpuMicroseconds()
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "http-reply"
            || !schedstat.open(QIODevice::ReadOnly))
            continue;
        total += schedstat.readAll().split(' ').value(0).toDouble() / 1e3;
    }
    return total;
}

// Stopped in main while the application still runs: a queued quit posted
// after it is gone is never delivered.
std::unique_ptr<ServerThread> serverInstance;

ServerThread &server()
{
    if (!serverInstance)
        serverInstance = std::make_unique<ServerThread>();
    return *serverInstance;
}

void Health(benchmark::State &state)
{
    const quint16 port = server().port;
    for (auto _ : state) {
        if (!roundTrip(port, "GET /api/health HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 200"))
            state.SkipWithError("no health reply");
    }
    state.counters["requests/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Health)->UseRealTime();

void PollersOnADoneSession(benchmark::State &state)
{
    const quint16 port = server().port;
    const QByteArray request = "GET /api/result?session=" + server().session.toLatin1() + " HTTP/1.1\r\n\r\n";
    constexpr int kPollers = 32;
    constexpr int kPollsEach = 20;
    std::vector<double> latencies;
    const double cpuBefore = server().cpuMicroseconds();
    const double senderBefore = senderCpuMicroseconds();
    for (auto _ : state) {
        std::mutex mutex;
        std::vector<std::thread> pollers;
        for (int i = 0; i < kPollers; ++i) {
            pollers.emplace_back([&] {
                for (int poll = 0; poll < kPollsEach; ++poll) {
                    const auto start = std::chrono::steady_clock::now();
                    const QByteArray reply = roundTrip(port, request);
                    const double ms =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                    std::lock_guard lock(mutex);
                    latencies.push_back(reply.size() > 400 * 1024 ? ms : 1e9);
                }
            });
        }
        for (auto &poller : pollers)
            poller.join();
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p95_ms"] = latencies[latencies.size() * 95 / 100];
    state.counters["server_us_per_poll"] = (server().cpuMicroseconds() - cpuBefore) / double(latencies.size());
    state.counters["senders_us_per_poll"] = (senderCpuMicroseconds() - senderBefore) / double(latencies.size());
}
BENCHMARK(PollersOnADoneSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    serverInstance.reset();
    return 0;
}
