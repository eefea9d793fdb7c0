// Editing over rows on a hostless scene (no drawing):
// BM_UndoRedoMixedSteps: 1,000 mixed steps (typing, line breaks, joins,
//   Ctrl+K, row deletions) undone, then redone; ms per full pass (target 1 s each).
// BM_DragAcrossRows: one pointer move of a drag over a 50-line document:
//   hit test, active end moved, selection highlight synced; p50/p95 in ms
//   (target one 60 Hz frame).
// BM_PastePlainText: 20,000 characters of plain text on four lines pasted
//   (target 1 s), and BM_KeystrokeAfterPaste: one key in the pasted line.
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

#include <QElapsedTimer>

#include "bench/QtBenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Measures editing work on scenes without a widget, so the times hold no window events or frames.
// Each benchmark makes its own scenes through this helper and shares no document with the others.
// Undo and paste rely on the benchmark's own timing of the loop, while the drag and the single key
// collect a time per round for percentiles.
std::shared_ptr<HostlessTypesetScene> hostlessScene()
{
    const std::string mathFont = std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
    return createHostlessTypesetScene(installedEditorFontSet(mathFont));
}

void BM_UndoRedoMixedSteps(benchmark::State &state)
{
    auto scene = hostlessScene();
    if (!scene) {
        state.SkipWithError("no scene");
        return;
    }
    UI::Cursor &c = *scene->cursor();
    for (int i = 0; i < 1000; ++i) {
        // Each of the five edits runs 200 times. In the last, the caret goes to the line start
        // first, so the backward deletion meets the line break before it instead of a character.
        switch (i % 5) {
        case 0: c.insertString(u"a+b=c"); break;
        case 1: c.insertLineBreak(); break;
        case 2: c.insertString(u"x\ny"); break;
        case 3: c.deleteToItemStart(); break;
        default: c.moveToLineStart(); c.deleteBackward(); break;
        }
    }
    // A round empties the undo stack and then the redo stack, which brings the document back to
    // its full state, so all three rounds do the same work.
    for (auto _ : state) {
        while (scene->commandStack().canUndo())
            scene->commandStack().undo();
        while (scene->commandStack().canRedo())
            scene->commandStack().redo();
    }
    // Read after the last redo, this is the number of entries the 1,000 rounds of edits really
    // left on the stack.
    state.counters["steps"] = double(scene->commandStack().undoCount());
}
BENCHMARK(BM_UndoRedoMixedSteps)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DragAcrossRows(benchmark::State &state)
{
    auto scene = hostlessScene();
    if (!scene) {
        state.SkipWithError("no scene");
        return;
    }
    UI::Cursor &c = *scene->cursor();
    std::u16string doc;
    for (int i = 0; i < 50; ++i)
        doc += u"f(x)=2x+1, sin y\u2212ab + c_k\n";
    c.insertString(doc);
    auto pile = scene->rootPile;
    // Rows count from 0, so this is the fiftieth, the last one given text.
    const double bottom = pile->row(49)->origin().second;
    // The press fixes the start of the selection; with no release after it, every later move
    // continues the same drag.
    scene->mousePress({0, 0}, {}, 0, 0);
    std::vector<double> times;
    int k = 0;
    for (auto _ : state) {
        // Sweeps down in hundredths: k = 50 is halfway, k = 99 is 0.99 of the way, and k = 100
        // jumps back to the top, shrinking the selection in one move. The 300 rounds make three
        // sweeps.
        const double y = bottom * double(k % 100) / 100.0;
        ++k;
        QElapsedTimer clock;
        clock.start();
        scene->mouseMove({60, y}, {}, 0, 0);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["p50_ms"] = qtbench::percentile(times, 0.5);
    state.counters["p95_ms"] = qtbench::percentile(times, 0.95);
}
BENCHMARK(BM_DragAcrossRows)->Iterations(300)->Unit(benchmark::kMillisecond);

std::u16string pastedText()
{
    std::u16string text;
    // Copies of 6 characters overshoot to 20,004 and are cut to 20,000. The breaks replace
    // characters, so the length holds and the lines have 5,000, 4,999, 4,999 and 4,999 characters.
    while (text.size() < 20000)
        text += u"a+b=c ";
    text.resize(20000);
    for (size_t at : {5000u, 10000u, 15000u})
        text[at] = u'\n';
    return text;
}

void BM_PastePlainText(benchmark::State &state)
{
    const std::u16string text = pastedText();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh scene each round, made off the clock; pasting into the same one would double the
        // text by the second round.
        auto scene = hostlessScene();
        state.ResumeTiming();
        scene->cursor()->insertString(text);
    }
}
BENCHMARK(BM_PastePlainText)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_KeystrokeAfterPaste(benchmark::State &state)
{
    auto scene = hostlessScene();
    scene->cursor()->insertString(pastedText());
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        scene->cursor()->insertString(u"x");
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        // Takes the "x" out again so that the line has the same length in every round.
        scene->cursor()->deleteBackward();
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = qtbench::percentile(times, 0.5);
    state.counters["p95_ms"] = qtbench::percentile(times, 0.95);
}
BENCHMARK(BM_KeystrokeAfterPaste)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
