// A line of 200 integrals of all six kinds (limits beside and under/over the
// sign, integrands "f(x)dx") on a real X server, in a widget of 800 x 200 at
// ratio 1 like the other frame benchmarks.
//
// BM_IntegrandKeystrokeToFrame: a key press in the integrand of the 100th
//   integral to the frameSwapped of the frame that shows it; p50/p95 in ms
//   (target one 60 Hz frame, 16.7 ms).
// BM_IntegrandKeystrokeLayout: the insert-and-relayout part of that keystroke.
#include "editor/construct/Integral.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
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

using namespace EquationConstruct;
using qtbench::percentile;

// Measures typing into an integrand in the middle of a line full of integrals. IntegralLine builds
// the line and picks the text to type into, and Bench shows the scene, places the caret there and
// settles. The two benchmarks share that Bench and hand toTarget to the common keystroke loops,
// one timing up to the frame and the other the insertion alone. How the forms cycle decides which
// integral is the target, so the count and the cycle belong together.
constexpr int kIntegrals = 200;

struct IntegralLine
{
    std::shared_ptr<TypesetScene> scene;
    std::shared_ptr<Text> target;

    std::shared_ptr<SubPhrase> slot(const std::u16string &s, const TextAttribute &a)
    {
        return SubPhrase::create(scene, a, {makeText(scene, s, a)});
    }

    std::shared_ptr<Construct> integral(int i, const TextAttribute &a)
    {
        const TextAttribute small = scriptTextAttribute(a);
        // Sign and form both follow i % 6, so a form always has the same sign, from U+222B for
        // form 0 to U+2230 for form 5.
        const uint32_t sign = 0x222B + static_cast<uint32_t>(i % 6);
        // Flips after every block of six: true for 0 to 5, false for 6 to 11. Only the three forms
        // with a main slot use it, so the line repeats after 12 integrals.
        const bool sum = (i / 6) % 2 == 0;
        switch (i % 6) {
        case 0:
            return Integral::create(scene, a, sign, true);
        case 1:
            return Integral_S::create(scene, a, sign, slot(u"D", small), true);
        case 2:
            return Integral_SN::create(scene, a, sign, slot(u"0", small), slot(u"1", small));
        case 3:
            return IntegralWithMainSlot::create(scene, a, slot(u"f(x)dx", a), sign, true, sum);
        case 4:
            return Integral_SWithMainSlot::create(scene, a, slot(u"f(x)dx", a), slot(u"\u03A9", small), sign, true,
                                                  sum);
        default:
            return Integral_SNWithMainSlot::create(scene, a, slot(u"f(x)dx", a), slot(u"0", small),
                                                   slot(u"\u221E", small), sign, sum);
        }
    }

    void build()
    {
        const TextAttribute a = TypesetScene::defaultAttribute();
        std::vector<std::shared_ptr<View>> chain{makeText(scene, u"", a)};
        for (int i = 0; i < kIntegrals; ++i) {
            auto c = integral(i, a);
            // Picks i = 99, the 100th. 99 % 6 is 3, the form whose only given slot is "f(x)dx", so
            // its first slot is the integrand. Another count can land elsewhere: 194 gives i = 96,
            // form 0, which is given no slot at all.
            if (i == kIntegrals / 2 - 1)
                target = c->firstSlot()->firstText();
            chain.push_back(c);
            chain.push_back(makeText(scene, u"+", a));
        }
        auto line = scene->rootPile->row(0);
        // The whole chain goes in with one insertion: 401 views, the empty text and then an
        // integral and a "+" for each of the 200.
        line->insertPhraseAfter(line->lastText(), SubPhrase::create(scene, a, chain));
    }
};

struct Bench : SceneOnScreen
{
    Bench()
    {
        line.scene = makeBenchScene();
        if (!line.scene)
            return;
        line.build();
        // show() sets the inherited `scene` that toTarget and settle use, so it comes before them;
        // the line is already complete by then.
        show(line.scene);
        toTarget();
        settle();
    }

    void toTarget()
    {
        // The end is taken from the text as it stands now, so the caret lands behind "f(x)dx" once
        // the typed "x" is gone.
        scene->cursor()->setPosition(textCursorAtEnd(line.target));
        scene->syncSelection();
    }

    IntegralLine line;
};

Bench &bench()
{
    // The object stays at one heap address for the whole run, which the frame counter needs, as
    // its connection captures `this`.
    static Bench *b = new Bench();
    return *b;
}

void report(benchmark::State &state, const std::vector<double> &times)
{
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["integrals"] = kIntegrals;
}

void BM_IntegrandKeystrokeToFrame(benchmark::State &state)
{
    Bench &b = bench();
    const std::vector<double> times = keystrokeToFrameTimes(state, b, [&] { b.toTarget(); });
    // The vector is empty when the loop was skipped with an error; no counters are set then.
    if (!times.empty())
        report(state, times);
}
BENCHMARK(BM_IntegrandKeystrokeToFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_IntegrandKeystrokeLayout(benchmark::State &state)
{
    Bench &b = bench();
    const std::vector<double> times = keystrokeLayoutTimes(state, b, [&] { b.toTarget(); });
    if (!times.empty())
        report(state, times);
}
BENCHMARK(BM_IntegrandKeystrokeLayout)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
