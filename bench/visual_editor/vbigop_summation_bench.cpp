// A line of 200 big operators on a real X server (sums, products, unions with
// limits under and over or beside them, and operator-slot forms), in the
// frame benchmarks' 800 x 200 widget.
//
// BM_SummationKeystrokeToFrame: a key press in the operand of the first
//   summation to the frameSwapped of the frame that shows it; p50/p95 in ms
//   (target one 60 Hz frame, 16.7 ms).
// BM_SummationKeystrokeLayout: the insert and relayout part of it.
#include "editor/construct/BigOperator.h"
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

// Measures typing into an operand at the head of a line crowded with big operators. SummationLine
// builds the content and remembers the text to type into; Bench puts that scene on screen and can
// return the caret to the remembered text. Both benchmarks use one Bench and pass toOperand to the
// shared keystroke loops, which call it after each deletion so that every round starts from the
// same state.
constexpr int kOperators = 200;

struct SummationLine
{
    std::shared_ptr<TypesetScene> scene;
    std::shared_ptr<Text> firstOperand;

    std::shared_ptr<SubPhrase> phrase(const std::u16string &s, const TextAttribute &a)
    {
        return SubPhrase::create(scene, a, {makeText(scene, s, a)});
    }

    // The glyph repeats every 3 operators and the form every 4, so the line repeats after 12.
    // Operator 5, for example, takes glyph 2 (U+22C3) and form 1, with operand "b" and limits "k"
    // and "m".
    std::shared_ptr<Construct> make(int i, const TextAttribute &a)
    {
        const TextAttribute script = scriptTextAttribute(a);
        const uint32_t glyphs[] = {0x2211, 0x220F, 0x22C3};
        const uint32_t cp = glyphs[i % 3];
        switch (i % 4) {
        case 0:
            return BigOperator_SNWithMainSlot::create(scene, a, phrase(u"a", a), phrase(u"i=1", script),
                                                      phrase(u"n", script), cp, true);
        case 1:
            return BigOperator_SNWithMainSlot::create(scene, a, phrase(u"b", a), phrase(u"k", script),
                                                      phrase(u"m", script), cp, false);
        case 2:
            return BigOperator_SWithMainSlot::create(scene, a, phrase(u"c", a), phrase(u"j", script), true, cp, true);
        // The operator here is itself a phrase holding U+2A01 at full size, so `cp` plays no part
        // in this form.
        default:
            return SumStyleBigOperatorWithSubAndSuper::create(scene, a, phrase(u"\u2A01", a), phrase(u"i", script),
                                                              phrase(u"n", script));
        }
    }

    void build()
    {
        const TextAttribute a = TypesetScene::defaultAttribute();
        auto line = scene->rootPile->row(0);
        for (int i = 0; i < kOperators; ++i) {
            auto c = make(i, a);
            // Keeps the text object, not a caret position, so the end can be worked out afresh
            // whenever the caret has to return.
            if (i == 0)
                firstOperand = c->firstSlot()->firstText();
            auto group = SubPhrase::create(scene, a, {makeText(scene, u"", a), c, makeText(scene, u"+", a)});
            // lastText() is asked for again each time, because the group just added ends in a new
            // "+" and the next one must follow it.
            line->insertPhraseAfter(line->lastText(), group);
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
        // The line is built before the widget exists, so the 200 insertions cause no drawing.
        // toOperand has to wait for show(), which sets the inherited `scene`.
        equation.build();
        show(equation.scene);
        toOperand();
        settle();
    }

    void toOperand()
    {
        scene->cursor()->setPosition(textCursorAtEnd(equation.firstOperand));
        scene->syncSelection();
    }

    SummationLine equation;
};

Bench &bench()
{
    // Created on the first call, which must come after the QApplication since it makes a widget,
    // and never destroyed, so the widget does not outlive its application in a static destructor.
    static Bench *b = new Bench();
    return *b;
}

void report(benchmark::State &state, const std::vector<double> &times)
{
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
}

void BM_SummationKeystrokeToFrame(benchmark::State &state)
{
    Bench &b = bench();
    const std::vector<double> times = keystrokeToFrameTimes(state, b, [&] { b.toOperand(); });
    // An empty result means the measure was skipped with an error, so there is nothing to take
    // percentiles of.
    if (!times.empty())
        report(state, times);
}
BENCHMARK(BM_SummationKeystrokeToFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_SummationKeystrokeLayout(benchmark::State &state)
{
    Bench &b = bench();
    // This loop needs only the scene, so it can still run where the frame measure is skipped for
    // want of an OpenGL surface.
    const std::vector<double> times = keystrokeLayoutTimes(state, b, [&] { b.toOperand(); });
    if (!times.empty())
        report(state, times);
}
BENCHMARK(BM_SummationKeystrokeLayout)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
