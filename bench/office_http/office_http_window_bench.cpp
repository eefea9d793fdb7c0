// The plug-in server inside the editor: from "/api/edit" to its office
// editor window on screen (warm), and how long the server holds the GUI
// thread while 32 plug-ins poll a done session with a 300 KB picture.
// Runs on an X server (xvfb-run), like the windows themselves.
#include "ui/ApplicationIdentity.h"
#include "bench/office_http/BlockingHttpClient.h"
#include "bench/QtBenchSupport.h"
#include "office/TarvequilloHTTPServerController.h"
#include "office/http/TarvequilloHTTPServer.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "proto/Schemas.h"
#include "recognition/managers/OcrTaskPool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The server answers on this (the GUI) thread: the client runs beside it.
QByteArray roundTripWhileServing(quint16 port, const QByteArray &request)
{
    // The client thread writes the reply before it sets this flag, and the reply is returned only
    // after the join, so the two threads never touch it at once.
    std::atomic<bool> done{false};
    QByteArray reply;
    std::thread client([&] {
        reply = roundTrip(port, request);
        done = true;
    });
    // Keeps the event loop turning while the client waits. Calling roundTrip directly here would
    // block the very thread that has to answer it.
    qtbench::runUntil([&] { return done.load(); });
    client.join();
    return reply;
}

QByteArray editRequest(quint16 port)
{
    OvexIM::Node::Equation record;
    record.set_version(3);
    record.set_latex("\\frac{a}{b}");
    const QByteArray body =
        "{\"equationInfo\":\"" + QByteArray::fromStdString(record.SerializeAsString()).toBase64() + "\"}";
    return "POST /api/edit HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QString sessionOf(const QByteArray &reply)
{
    // The searched key is 11 characters long, so the id starts at at + 11 and its next 32
    // characters are taken. A reply without the key gives an empty string.
    const qsizetype at = reply.indexOf("\"session\":\"");
    return at < 0 ? QString() : QString::fromLatin1(reply.mid(at + 11, 32));
}

TarvequilloHTTPServerController &controller()
{
    // Built on first use, which happens inside a benchmark and so after main has created the
    // application. Both benchmarks share it, and it is never deleted.
    static auto *instance = [] {
        auto *c = new TarvequilloHTTPServerController(QString(), 0);
        c->start();
        return c;
    }();
    return *instance;
}

void EditToWindowShown(benchmark::State &state)
{
    const quint16 port = controller().port();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // The client stores the id before it sets this, and the GUI thread reads the id only once
        // it sees true; that order is what keeps the plain QString free of a data race.
        std::atomic<bool> answered{false};
        QString id;
        std::thread client([&] {
            id = sessionOf(roundTrip(port, editRequest(port)));
            answered = true;
        });
        QPointer<OfficeEquationEditorWindow> window;
        // The window opens on a turn after the reply.
        qtbench::runUntil([&] {
            if (!answered)
                return false;
            window = controller().windowForSession(id);
            // Once the reply is in, the wait ends with a visible window or when 20 seconds have
            // passed, so a window that never opens cannot hang the run.
            return (window && window->isVisible()) || clock.elapsed() > 20000;
        });
        // Taken before the join and the window's teardown, so the p50 and max counters leave them
        // out, while the benchmark's own time per iteration includes them.
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        client.join();
        if (!window)
            state.SkipWithError("no window for the session");
        delete window.data();  // closes the session as cancelled
        QApplication::processEvents();
    }
    state.counters["p50_ms"] = qtbench::percentile(ms, 0.5);
    state.counters["max_ms"] = qtbench::percentile(ms, 1.0);
}
BENCHMARK(EditToWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void GuiThreadWhileThirtyTwoPluginsPoll(benchmark::State &state)
{
    TarvequilloHTTPServer *server = controller().server();
    const quint16 port = controller().port();
    // Completes the session as soon as the edit arrives, in place of the handler the window
    // benchmark relies on. The server is shared and this handler stays set, so this benchmark has
    // to be registered after EditToWindowShown.
    server->setEditHandler([server](const QString &id, const QString &, bool) {
        server->completeSession(false, QByteArray(300 * 1024, 'p'), "record", 10, 0, 0, id);
    });
    const QString id = sessionOf(roundTripWhileServing(port, editRequest(port)));
    const QByteArray poll = "GET /api/result?session=" + id.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<double> gaps;
    for (auto _ : state) {
        // Each of the 32 threads counts itself out after its 20 polls, which makes 640 requests
        // per iteration.
        std::atomic<int> running{32};
        std::vector<std::thread> pollers;
        for (int i = 0; i < 32; ++i)
            pollers.emplace_back([&] {
                for (int n = 0; n < 20; ++n)
                    roundTrip(port, poll);
                --running;
            });
        // The longest stretch between two turns of the event loop.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        // The condition doubles as the probe: each time it is evaluated it records the time since
        // the evaluation before, so a long request handler shows up as one large gap.
        qtbench::runUntil([&] {
            const qint64 now = clock.nsecsElapsed();
            gaps.push_back(double(now - last) / 1e6);
            last = now;
            return running == 0;
        });
        // Joining is safe for the event loop only now: at zero no poller still waits for a reply
        // from this thread.
        for (auto &poller : pollers)
            poller.join();
    }
    state.counters["p99_gap_ms"] = qtbench::percentile(gaps, 0.99);
    state.counters["max_gap_ms"] = qtbench::percentile(gaps, 1.0);
}
BENCHMARK(GuiThreadWhileThirtyTwoPluginsPoll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, which needs a display to connect to.
    qtbench::reexecUnderXvfbWithoutDisplay(argc, argv);
    // The editor's settings and data never go to the real home.
    QTemporaryDir home;
    // Set before the application is constructed and configured, so that paths worked out from then
    // on start in the temporary folder. The folder is declared before the application and
    // therefore outlives it.
    qtbench::useHomeFolder(home.path());
    QApplication app(argc, argv);
    configureApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Background tasks must end while the application and the temporary home still exist; both are
    // destroyed when main returns.
    ocrTaskPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
