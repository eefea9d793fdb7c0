// Render → PDF loaded should cost little over the bare TeX run; four
// compiles at once should take about one's time on four cores.
#include "services/TarvequilloWexelClient.h"
#include "tools/wexel/core/FormulaCompiler.h"
#include "tools/wexel/testing/WexelStandIn.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPdfDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace texjob;
using namespace std::chrono_literals;

namespace {

// FormulaCompile and RenderToLoadedPdf share this preamble and the same body, so a gap between
// their times does not come from different TeX input.
const QString kPreamble = QStringLiteral("\\documentclass[10pt]{article}\n\\usepackage[usenames]{color} \n"
                                         "\\usepackage{amssymb} \n\\usepackage{amsmath} \n\\usepackage[utf8]{inputenc}");

// The cast does not check the number, so a registration may only pass values that Engine has.
Engine engineOf(const benchmark::State &state)
{
    return Engine(state.range(0));
}

// The baseline: the job is built once, outside the timed loop. Its document loads no packages, so
// the cost of those in kPreamble shows in the other benchmarks but not in this one.
void BareTexRun(benchmark::State &state)
{
    Job job;
    job.engine = engineOf(state);
    job.document = "\\documentclass{article}\\begin{document}$\\frac{a}{b}$\\end{document}\n";
    for (auto _ : state) {
        if (runTexJob(job).outcome != Outcome::Success)
            state.SkipWithError("TeX failed");
    }
}
BENCHMARK(BareTexRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// With Threads(4) the library runs this function on four threads at once; each builds its own
// Formula, so none writes to another's.
void FormulaCompile(benchmark::State &state)
{
    Formula f;
    f.preamble = kPreamble;
    f.body = QStringLiteral("\\frac{a}{b}");
    f.engine = engineOf(state);
    for (auto _ : state) {
        if (compileFormula(f, 60s).status != FormulaAnswer::Success)
            state.SkipWithError("compile failed");
    }
}
BENCHMARK(FormulaCompile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
// Four at once take about one's time when four cores are free.
BENCHMARK(FormulaCompile)->Arg(0)->Threads(1)->Threads(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Client render through the stand-in until Qt Pdf has loaded the result.
void RenderToLoadedPdf(benchmark::State &state)
{
    // Declared before the client so that it is destroyed after it. The settings take its port
    // before the client is constructed.
    WexelStandIn standIn;
    auto &settings = TarvequilloWexelClient::settings();
    settings.port = standIn.port;
    settings.startCompanion = false;
    TarvequilloWexelClient client;
    TarvequilloWexelClient::RenderRequest request;
    request.preamble = kPreamble;
    request.body = QStringLiteral("\\frac{a}{b}");
    request.engineType = int(state.range(0)) + 1;  // 1 pdflatex, 2 xelatex, 3 lualatex
    QPdfDocument document;
    QBuffer buffer;
    // The buffer keeps a pointer to this array and the document reads through the buffer, so the
    // bytes are copied here, where they outlive the signal handler.
    QByteArray pdf;
    for (auto _ : state) {
        QEventLoop loop;
        // Stays false when a failure signal or a load error ends the loop, which is how the check
        // after exec() tells a failed render from a loaded one.
        bool ok = false;
        const auto done = QObject::connect(&client, &TarvequilloWexelClient::renderSucceeded, &loop,
                                           [&](const QByteArray &content, double) {
                                               pdf = content;
                                               // QBuffer ignores setBuffer() while it is open, so
                                               // it must be closed before it takes the next result.
                                               buffer.close();
                                               buffer.setBuffer(&pdf);
                                               buffer.open(QIODevice::ReadOnly);
                                               document.load(&buffer);
                                           });
        const auto loaded = QObject::connect(&document, &QPdfDocument::statusChanged, &loop,
                                             [&](QPdfDocument::Status s) {
                                                 if (s == QPdfDocument::Status::Ready) {
                                                     ok = document.pageCount() == 1;
                                                     loop.quit();
                                                 } else if (s == QPdfDocument::Status::Error) {
                                                     loop.quit();
                                                 }
                                             });
        // A failed render never reaches document.load(), so without these two connections exec()
        // would go on waiting.
        const auto failed = QObject::connect(&client, &TarvequilloWexelClient::renderFailed, &loop, &QEventLoop::quit);
        const auto syntax = QObject::connect(&client, &TarvequilloWexelClient::renderSyntaxError, &loop, &QEventLoop::quit);
        client.render(request);
        loop.exec();
        // Disconnect before close(), so that the status changes it causes do not reach this
        // iteration's handlers.
        QObject::disconnect(done);
        QObject::disconnect(loaded);
        QObject::disconnect(failed);
        QObject::disconnect(syntax);
        // Unloads the document, so that the next iteration's load() has to reach Ready anew.
        document.close();
        if (!ok)
            state.SkipWithError("render failed");
    }
}
// Ranges follow the TeX job engines: 0 pdflatex, 1 xelatex, 2 lualatex.
BENCHMARK(RenderToLoadedPdf)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The event loop in RenderToLoadedPdf needs an application object, so it is created before the
    // benchmarks run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
