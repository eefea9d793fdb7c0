// The visual editor on a real X server with Mesa, at 800 x 200 and ratio 1,
// with the installed text fonts and TeX Gyre Termes Math.
//
// BM_SceneCreation: createQtTypesetScene with its MATH table read and the
//   first line laid out (target 150 ms); the first (cold) run is reported too.
// BM_KeystrokeToFrame: a key press at the end of a 200-character line to the
//   frameSwapped of the frame that shows it: insert, reshape, relayout to the
//   root, repaint; p50 and p95 in ms (target one 60 Hz frame, 16.7 ms).
// BM_KeystrokeLayout: the layout part of the same path (the insertion with
//   its reshape and relayout to the root); p50 and p95 in ms.
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/frontend/TypesetSceneAdapterForQt.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QOpenGLWidget>

#include "bench/QtBenchSupport.h"
#include "bench/visual_editor/SceneOnScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int lineLength = 200;

using qtbench::percentile;
using qtbench::runUntil;

// A mix of what is typed in equations: letters, digits, operators, a function name.
std::u16string longLine()
{
    const std::u16string pattern = u"f(x)=2x+1, sin y\u2212ab ";
    std::u16string line;
    while (line.size() < size_t(lineLength))
        line += pattern;
    line.resize(lineLength);
    return line;
}

struct Bench : SceneOnScreen
{
    Bench()
    {
        std::shared_ptr<TypesetScene> made = makeBenchScene();
        if (!made)
            return;
        show(made);
        scene->cursor()->insertString(longLine());
        scene->syncSelection();
        settle();
    }
};

Bench &bench()
{
    static Bench *b = new Bench();
    return *b;
}

void BM_SceneCreation(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::shared_ptr<TypesetScene> scene = makeBenchScene();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!scene)
            state.SkipWithError("no scene: fonts missing");
        benchmark::DoNotOptimize(scene);
    }
    state.counters["cold_ms"] = times.empty() ? 0 : times.front();
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
}
BENCHMARK(BM_SceneCreation)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_KeystrokeToFrame(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.scene || !b.hasSurface) {
        state.SkipWithError("no scene or no OpenGL surface");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(b.keystrokeToFrame());
        state.PauseTiming();
        b.scene->cursor()->deleteBackward();
        b.scene->syncSelection();
        b.settle();
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
}
BENCHMARK(BM_KeystrokeToFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_KeystrokeLayout(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.scene) {
        state.SkipWithError("no scene");
        return;
    }
    UI::Cursor *cursor = b.scene->cursor();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        cursor->insertString(u"x");
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        cursor->deleteBackward();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
}
BENCHMARK(BM_KeystrokeLayout)->Iterations(200)->Unit(benchmark::kMillisecond);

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
