// A 200-character line in which every other character carries two marks (a
// hat and a prime, so each is a stack of boxes rebuilt on every reshape of
// the line), in the 800 x 200 widget of the other frame benchmarks.
//
// BM_MarkedLineKeystrokeToFrame: a key press at the end of the line to the
//   frameSwapped of the frame that shows it; p50/p95 in ms (target one 60 Hz
//   frame, 16.7 ms).
// BM_MarkedLineKeystrokeLayout: the layout part of the same keystroke.
#include "editor/edit/Cursor.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>
#include <QElapsedTimer>

#include "bench/QtBenchSupport.h"
#include "bench/visual_editor/SceneOnScreen.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using qtbench::percentile;

constexpr int kCharacters = 200;
constexpr int kHat = 9;
constexpr int kPrime = 5;

struct MarkedLine : SceneOnScreen
{
    MarkedLine()
    {
        auto s = makeBenchScene();
        if (!s)
            return;
        auto run = s->rootPile->row(0)->firstText();
        std::u16string letters;
        for (int i = 0; i < kCharacters; ++i)
            letters += char16_t(u'a' + i % 26);
        run->insertText(letters, 0);
        for (int i = 0; i < kCharacters; i += 2) {
            run->addEmbellishment(kHat, i);
            run->addEmbellishment(kPrime, i);
        }
        show(s);
        toEnd();
        settle();
    }

    void toEnd()
    {
        scene->cursor()->setPosition(textCursorAtEnd(scene->rootPile->row(0)->lastText()));
        scene->syncSelection();
    }
};

MarkedLine &bench()
{
    static MarkedLine *b = new MarkedLine();
    return *b;
}

void report(benchmark::State &state, const std::vector<double> &times)
{
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    if (bench().scene)
        state.counters["width_pt"] = bench().scene->rootPile->row(0)->width;
}

void BM_MarkedLineKeystrokeToFrame(benchmark::State &state)
{
    MarkedLine &b = bench();
    const std::vector<double> times = keystrokeToFrameTimes(state, b, [&] { b.toEnd(); });
    if (!times.empty())
        report(state, times);
}
BENCHMARK(BM_MarkedLineKeystrokeToFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_MarkedLineKeystrokeLayout(benchmark::State &state)
{
    MarkedLine &b = bench();
    const std::vector<double> times = keystrokeLayoutTimes(state, b, [&] { b.toEnd(); });
    if (!times.empty())
        report(state, times);
}
BENCHMARK(BM_MarkedLineKeystrokeLayout)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
