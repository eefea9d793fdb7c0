// A 200-construct equation on a real X server: twenty groups, each a chain
// of fractions, square roots and superscripts nested ten deep, in a widget of
// 800 x 200 at ratio 1 like the other frame benchmarks (a bigger widget costs
// the software OpenGL of Xvfb more per frame, not the editor).
//
// BM_NestedKeystrokeToFrame: a key press in the innermost slot of the first
//   group to the frameSwapped of the frame that shows it (insert, relayout up
//   through ten constructs to the root, repaint); p50/p95 in ms (target one
//   60 Hz frame, 16.7 ms).
// BM_NestedKeystrokeLayout: the layout part of the same keystroke.
// BM_NestedLayoutModeToFrame: switching between inline and display layout
//   (every fraction and root relaid out) to the frame that shows it.
#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/frontend/TypesetSceneAdapterForQt.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QOpenGLWidget>

#include "bench/QtBenchSupport.h"
#include "bench/visual_editor/SceneOnScreen.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace EquationConstruct;
using qtbench::percentile;
using qtbench::runUntil;

constexpr int kGroups = 20;
constexpr int kDepth = 10;

struct NestedEquation
{
    std::shared_ptr<TypesetScene> scene;
    std::shared_ptr<Text> innermost;
    int constructs = 0;

    std::shared_ptr<Text> run(const std::u16string &s, const TextAttribute &a) { return makeText(scene, s, a); }

    // A phrase "a<construct>" whose construct holds the next level; depth 0
    // is the letter x, where the first group's innermost run is kept.
    std::shared_ptr<SubPhrase> level(int depth, const TextAttribute &a, bool first)
    {
        if (depth == 0) {
            auto x = run(u"x", a);
            if (first && !innermost)
                innermost = x;
            return SubPhrase::create(scene, a, {x});
        }
        std::shared_ptr<Construct> c;
        switch (depth % 3) {
        case 0:
            c = Fraction::create(scene, a, level(depth - 1, a, first), SubPhrase::create(scene, a, {run(u"y", a)}),
                                 EquationModel::Fraction());
            break;
        case 1:
            c = SquareRoot::create(scene, a, level(depth - 1, a, first));
            break;
        default: {
            const TextAttribute script = scriptTextAttribute(a);
            c = Superscript::create(scene, a, level(depth - 1, script, first));
            break;
        }
        }
        ++constructs;
        return SubPhrase::create(scene, a, {run(u"a", a), c, run(u"", a)});
    }

    void build()
    {
        const TextAttribute a = TypesetScene::defaultAttribute();
        auto line = scene->rootPile->row(0);
        for (int g = 0; g < kGroups; ++g) {
            auto group = level(kDepth, a, g == 0);
            line->insertPhraseAfter(line->lastText(), group);
            if (g + 1 < kGroups)
                line->lastText()->insertText(u"+", static_cast<int>(line->lastText()->textLength()));
        }
    }
};

struct Bench : SceneOnScreen
{
    Bench()
    {
        equation.scene = makeBenchScene();
        if (!equation.scene)
            return;
        equation.build();
        show(equation.scene);
        toInnermost();
        settle();
    }

    void toInnermost()
    {
        scene->cursor()->setPosition(textCursorAtEnd(equation.innermost));
        scene->syncSelection();
    }

    NestedEquation equation;
};

Bench &bench()
{
    static Bench *b = new Bench();
    return *b;
}

void report(benchmark::State &state, const std::vector<double> &times)
{
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["constructs"] = bench().equation.constructs;
    if (auto line = bench().scene->rootPile->row(0)) {
        state.counters["width_pt"] = line->width;
        state.counters["height_pt"] = line->ascent + line->descent;
    }
}

void BM_NestedKeystrokeToFrame(benchmark::State &state)
{
    Bench &b = bench();
    const std::vector<double> times = keystrokeToFrameTimes(state, b, [&] { b.toInnermost(); });
    if (!times.empty())
        report(state, times);
}
BENCHMARK(BM_NestedKeystrokeToFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_NestedKeystrokeLayout(benchmark::State &state)
{
    Bench &b = bench();
    const std::vector<double> times = keystrokeLayoutTimes(state, b, [&] { b.toInnermost(); });
    if (!times.empty())
        report(state, times);
}
BENCHMARK(BM_NestedKeystrokeLayout)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_NestedLayoutModeToFrame(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.scene || !b.hasSurface) {
        state.SkipWithError("no scene or no OpenGL surface");
        return;
    }
    std::vector<double> times;
    int mode = 0;
    for (auto _ : state) {
        mode = 1 - mode;
        const int before = b.swaps;
        QElapsedTimer clock;
        clock.start();
        b.scene->setLayoutMode(mode);
        b.widget->refresh();
        runUntil([&] { return b.swaps > before; });
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    report(state, times);
}
BENCHMARK(BM_NestedLayoutModeToFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
