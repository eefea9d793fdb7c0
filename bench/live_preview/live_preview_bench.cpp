// The live preview on a real X server with Mesa, at 1000 x 400 and ratio 1.
//
// BM_EngineReady: startBackgroundInit to its callback (runs first, once).
// BM_KeystrokeToFrame: setLatexAndStyle to the frameSwapped of the frame that
//   shows the new formula, over bench/tex_render/corpus.txt; p50 and p95 in ms
//   (targets 8 and 16.7), the first frame left out.
// BM_TypingBurst: 40 edits 30 ms apart; the most passes in flight at once
//   (target 1) and the frames between the last pass's end and the frame that
//   shows its text (target 1).
// BM_FrameTime/<zoom>: a frame after a view change, per corpus formula, at
//   zoom 1 and 5: the frame's own work (draw, upload, GPU; target 4 ms) and
//   the time until Qt has composed and swapped the window.
// BM_MatrixOfFractions: a 30 x 30 matrix of fractions: its frame time and the
//   main thread's longest stall while it is typeset.

#include "tex/engine/TeXRender.h"
#include "workspace/LatexPreviewOpenGLWidget.h"
#include "render/LatexRenderBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>

#include "bench/QtBenchSupport.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<QString> corpus()
{
    std::vector<QString> lines;
    std::ifstream in(std::string(TQ_SOURCE_DIR) + "/bench/tex_render/corpus.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(QString::fromStdString(line));
    return lines;
}

using qtbench::percentile;
using qtbench::runUntil;

// Times each frame's own work: drawing, upload and the GPU's share (the
// frame is finished before the clock stops). Qt's composition of the window
// and the swap come after it.
class TimedPreview : public LatexPreviewOpenGLWidget
{
public:
    double lastPaintMs = 0;

protected:
    void paintGL() override
    {
        QElapsedTimer clock;
        clock.start();
        LatexPreviewOpenGLWidget::paintGL();
        if (QOpenGLContext *context = QOpenGLContext::currentContext())
            context->functions()->glFinish();
        lastPaintMs = double(clock.nsecsElapsed()) / 1e6;
    }
};

struct Bench
{
    Bench()
    {
        widget.resize(1000, 400);
        widget.show();
        runUntil([&] { return widget.isVisible() && widget.surfaceWidth() == 1000; });
        surface = widget.glSurface();
        if (surface)
            QObject::connect(surface, &QOpenGLWidget::frameSwapped, [this] { ++swaps; });
        QObject::connect(&widget, &LatexPreviewOpenGLWidget::renderFinished, [this](bool) { ++finished; });
        LatexRenderBridge::instance().waitUntilReady();
    }

    // Sets the text and returns ms until the frame that shows it is swapped.
    double keystrokeToFrame(const QString &latex, LatexRenderStyle style = {})
    {
        style.textWidth = widget.renderStyle().textWidth;
        const int before = finished;
        QElapsedTimer clock;
        clock.start();
        widget.setLatexAndStyle(latex, style);
        runUntil([&] { return finished > before && !widget.isRendering(); });
        const int swapsAtEnd = swaps;
        runUntil([&] { return swaps > swapsAtEnd; });
        return double(clock.nsecsElapsed()) / 1e6;
    }

    double frameAfterViewChange(double zoom)
    {
        const int before = swaps;
        QElapsedTimer clock;
        clock.start();
        widget.setZoom(zoom);
        runUntil([&] { return swaps > before; });
        return double(clock.nsecsElapsed()) / 1e6;
    }

    TimedPreview widget;
    QOpenGLWidget *surface = nullptr;
    int swaps = 0;
    int finished = 0;
};

Bench &bench()
{
    static Bench *b = new Bench();
    return *b;
}

// The shared bench, or null (the run marked skipped) without an OpenGL surface.
Bench *benchWithSurface(benchmark::State &state)
{
    if (!bench().surface) {
        state.SkipWithError("no OpenGL surface");
        return nullptr;
    }
    return &bench();
}

void BM_EngineReady(benchmark::State &state)
{
    for (auto _ : state) {
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        LatexRenderBridge::instance().startBackgroundInit([&](bool) { done = true; });
        runUntil([&] { return done; });
        state.counters["ready_ms"] = double(clock.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_EngineReady)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KeystrokeToFrame(benchmark::State &state)
{
    Bench *bp = benchWithSurface(state);
    if (!bp)
        return;
    Bench &b = *bp;
    const auto formulas = corpus();
    b.keystrokeToFrame(QStringLiteral("x"));  // the first frame is left out
    std::vector<double> times;
    size_t i = 0;
    for (auto _ : state) {
        times.push_back(b.keystrokeToFrame(formulas[i % formulas.size()]));
        ++i;
    }
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["max_ms"] = percentile(times, 1.0);
}
BENCHMARK(BM_KeystrokeToFrame)->Iterations(466)->Unit(benchmark::kMillisecond);

void BM_TypingBurst(benchmark::State &state)
{
    Bench *bp = benchWithSurface(state);
    if (!bp)
        return;
    Bench &b = *bp;
    const QString text = QStringLiteral("\\sum_{k=0}^{n}\\binom{n}{k}x^k=(1+x)^n+\\frac{a}{b}");
    for (auto _ : state) {
        int mostInFlight = 0;
        int edits = 0;
        QTimer typist;
        typist.setInterval(30);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            ++edits;
            b.widget.setLatexAndStyle(text.left(edits + 10), b.widget.renderStyle());
            if (edits == 40)
                typist.stop();
        });
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout,
                         [&] { mostInFlight = std::max(mostInFlight, b.widget.passInFlight() ? 1 : 0); });
        watcher.start(0);
        typist.start();
        runUntil([&] { return edits == 40 && !b.widget.isRendering(); });
        const int swapsAtEnd = b.swaps;
        runUntil([&] { return b.swaps > swapsAtEnd; });
        watcher.stop();
        state.counters["passes_in_flight_max"] = mostInFlight;
        state.counters["frames_after_last_pass"] = b.swaps - swapsAtEnd;
        state.counters["final_text_shown"] = b.widget.latexText() == text.left(50) ? 1 : 0;
    }
}
BENCHMARK(BM_TypingBurst)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FrameTime(benchmark::State &state)
{
    Bench *bp = benchWithSurface(state);
    if (!bp)
        return;
    Bench &b = *bp;
    const double zoom = double(state.range(0));
    const auto formulas = corpus();
    std::vector<double> times;
    std::vector<double> paints;
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.keystrokeToFrame(formulas[i++ % formulas.size()]);
        b.frameAfterViewChange(zoom * 0.99);
        state.ResumeTiming();
        times.push_back(b.frameAfterViewChange(zoom));
        paints.push_back(b.widget.lastPaintMs);
    }
    state.counters["to_swap_p50_ms"] = percentile(times, 0.5);
    state.counters["to_swap_p95_ms"] = percentile(times, 0.95);
    state.counters["paint_upload_p50_ms"] = percentile(paints, 0.5);
    state.counters["paint_upload_p95_ms"] = percentile(paints, 0.95);
}
BENCHMARK(BM_FrameTime)->Arg(1)->Arg(5)->Iterations(233)->Unit(benchmark::kMillisecond);

void BM_MatrixOfFractions(benchmark::State &state)
{
    Bench &b = bench();
    QString matrix = QStringLiteral("\\begin{matrix}");
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 30; ++col)
            matrix += QStringLiteral("\\frac{%1}{%2}").arg(row + 1).arg(col + 1) + (col < 29 ? "&" : "");
        matrix += row < 29 ? QStringLiteral("\\\\") : QString();
    }
    matrix += QStringLiteral("\\end{matrix}");
    for (auto _ : state) {
        b.widget.setZoom(1);
        QElapsedTimer gap;
        qint64 longest = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed());
            gap.restart();
        });
        gap.start();
        ticker.start(1);
        const double total = b.keystrokeToFrame(matrix);
        ticker.stop();
        state.counters["keystroke_to_frame_ms"] = total;
        state.counters["main_thread_longest_stall_ms"] = double(longest) / 1e6;
        if (b.surface) {
            b.frameAfterViewChange(1.01);
            state.counters["paint_upload_ms_zoom1"] = b.widget.lastPaintMs;
            b.frameAfterViewChange(5);
            state.counters["paint_upload_ms_zoom5"] = b.widget.lastPaintMs;
        }
    }
}
BENCHMARK(BM_MatrixOfFractions)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qtbench::reexecUnderXvfbWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
