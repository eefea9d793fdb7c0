// Formatting a 200-element selection and switching the math font, on a real
// X server through the page's core, as the tool bar does it: one line of 100
// runs and 100 fractions, in an 800 x 200 widget.
//
// BM_SelectionColorToFrame / BM_SelectionPointSizeToFrame: a colour (a point
//   size) applied to the whole line, to the frame that shows it; p50/p95 in
//   ms (target one 60 Hz frame, 16.7 ms).
// BM_ToolBarStateAfterCaretMove: a caret step and every state query the tool
//   bar's refresh makes (colour, size, font, base size, layout, undo).
// BM_MathFontFirstSwitch: each shipped math font not used before, installed
//   and the document laid out again, to the frame (target under 150 ms).
// BM_MathFontSwitchBack: alternating between two fonts already used (their
//   tables are kept); BM_MathFontSwitchBackLayout: the same without drawing.
#include "editor/construct/Fraction.h"
#include "editor/edit/Cursor.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "bench/QtBenchSupport.h"
#include "bench/visual_editor/SceneOnScreen.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using qtbench::percentile;
using qtbench::runUntil;

constexpr int kFractions = 100;

std::string fontFile(const char *name) { return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/" + name; }

struct FormattingBench : SceneOnScreen
{
    FormattingBench()
    {
        core.setMathFont(fontFile("texgyretermes-math.otf"));
        std::shared_ptr<TypesetScene> s = core.typesetScene();
        if (!s)
            return;
        const TextAttribute a = TypesetScene::defaultAttribute();
        auto line = s->rootPile->row(0);
        for (int i = 0; i < kFractions; ++i) {
            auto f = EquationConstruct::Fraction::create(s, a, SubPhrase::create(s, a, {makeText(s, u"x", a)}),
                                                         SubPhrase::create(s, a, {makeText(s, u"y", a)}),
                                                         EquationModel::Fraction());
            auto phrase = SubPhrase::create(s, a, {makeText(s, u"a", a), f, makeText(s, u"b", a)});
            line->insertPhraseAfter(line->lastText(), phrase);
        }
        show(s);
        selectLine();
        settle();
    }

    void selectLine()
    {
        UI::Cursor *cursor = scene->cursor();
        auto line = scene->rootPile->row(0);
        cursor->setPosition(textCursorAtStart(line->firstText()));
        cursor->setActive(textCursorAtEnd(line->lastText()));
        scene->syncSelection();
    }

    // Milliseconds from the change to the frame that shows it.
    template <typename Change>
    double toFrame(Change change)
    {
        const int before = swaps;
        QElapsedTimer clock;
        clock.start();
        change();
        widget->refresh();
        runUntil([&] { return swaps > before; });
        return double(clock.nsecsElapsed()) / 1e6;
    }

    VisualEquationEditorCore core;
};

FormattingBench &bench()
{
    static auto *b = new FormattingBench();
    return *b;
}

bool ready(benchmark::State &state)
{
    FormattingBench &b = bench();
    if (!b.scene || !b.hasSurface) {
        state.SkipWithError("no scene or no OpenGL surface");
        return false;
    }
    return true;
}

void report(benchmark::State &state, const std::vector<double> &times)
{
    if (auto line = bench().scene->rootPile->row(0))
        state.counters["width_pt"] = line->width;
    state.counters["selected"] = bench().core.hasSelection();
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["max_ms"] = percentile(times, 1.0);
}

void BM_SelectionColorToFrame(benchmark::State &state)
{
    if (!ready(state))
        return;
    FormattingBench &b = bench();
    b.selectLine();
    std::vector<double> times;
    bool red = false;
    for (auto _ : state) {
        red = !red;
        const RgbaColor color{red ? 1.0f : 0.0f, 0, red ? 0.0f : 1.0f, 1, true};
        times.push_back(b.toFrame([&] { b.core.setSelectionForegroundColor(color); }));
    }
    report(state, times);
}
BENCHMARK(BM_SelectionColorToFrame)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_SelectionPointSizeToFrame(benchmark::State &state)
{
    if (!ready(state))
        return;
    FormattingBench &b = bench();
    b.selectLine();
    std::vector<double> times;
    bool big = false;
    for (auto _ : state) {
        big = !big;
        times.push_back(b.toFrame([&] { b.core.applyPointSize(big ? 14 : 12); }));
    }
    report(state, times);
}
BENCHMARK(BM_SelectionPointSizeToFrame)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_ToolBarStateAfterCaretMove(benchmark::State &state)
{
    if (!ready(state))
        return;
    FormattingBench &b = bench();
    b.scene->cursor()->moveToDocumentStart();
    std::vector<double> times;
    double sink = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        b.scene->cursor()->moveRight();
        b.scene->syncSelection();
        const RgbaColor color = b.core.hasSelection() ? b.core.selectionForegroundColor() : b.core.caretForegroundColor();
        const TypeSizeState size = b.core.hasSelection() ? b.core.selectionSizeInfo() : b.core.caretSizeInfo();
        const SelectionFontInfo font = b.core.selectionFontInfo();
        sink += color.red + size.effectivePointSize + b.core.equationFontSize() + double(font.valid) +
                double(b.core.isDisplayLayout()) + double(b.core.canUndo()) + double(b.core.rendersTextAsPath());
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    benchmark::DoNotOptimize(sink);
    report(state, times);
}
BENCHMARK(BM_ToolBarStateAfterCaretMove)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_MathFontFirstSwitch(benchmark::State &state)
{
    if (!ready(state))
        return;
    FormattingBench &b = bench();
    const char *fonts[] = {"latinmodern-math.otf", "STIXMath-Regular.otf", "texgyrepagella-math.otf",
                           "texgyrebonum-math.otf", "texgyreschola-math.otf", "texgyredejavu-math.otf"};
    std::vector<double> times;
    size_t next = 0;
    for (auto _ : state) {
        const std::string path = fontFile(fonts[next++ % std::size(fonts)]);
        times.push_back(b.toFrame([&] { b.core.setMathFont(path); }));
    }
    report(state, times);
}
BENCHMARK(BM_MathFontFirstSwitch)->Iterations(6)->Unit(benchmark::kMillisecond);

// Alternating between two fonts already read, to the frame or the layout alone.
void switchBack(benchmark::State &state, bool drawn)
{
    if (!ready(state))
        return;
    FormattingBench &b = bench();
    const std::string one = fontFile("texgyretermes-math.otf");
    const std::string two = fontFile("latinmodern-math.otf");
    std::vector<double> times;
    bool first = false;
    for (auto _ : state) {
        first = !first;
        auto change = [&] { b.core.setMathFont(first ? one : two); };
        if (drawn) {
            times.push_back(b.toFrame(change));
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        change();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    report(state, times);
}

void BM_MathFontSwitchBack(benchmark::State &state) { switchBack(state, true); }
BENCHMARK(BM_MathFontSwitchBack)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_MathFontSwitchBackLayout(benchmark::State &state) { switchBack(state, false); }
BENCHMARK(BM_MathFontSwitchBackLayout)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
