// Keys in the middle of a 5,000-character line, from the key press to the
// frame that shows it (target: one 60 Hz frame, 16.7 ms):
// BM_LongLineTypingToFrame: "x" typed (then taken out again, untimed);
// BM_LongLineLeftToFrame: the LEFT arrow.
// p50 and p95 in ms.
#include "editor/edit/Cursor.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"

#include "bench/visual_editor/SceneOnScreen.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times single keys in one long line shown in a widget. The constructor makes the scene, shows it,
// fills the line, puts the caret in its middle and settles; if no scene can be made, `scene` stays
// null, which both benchmarks test before use. They share one instance, so the caret and text one
// leaves behind are where the other starts.
struct LongLine : SceneOnScreen
{
    LongLine()
    {
        std::shared_ptr<TypesetScene> made = makeBenchScene();
        if (!made)
            return;
        show(made);
        const std::u16string pattern = u"f(x)=2x+1, sin y\u2212ab ";
        std::u16string line;
        // The pattern has 20 characters, so 250 copies give exactly 5,000 and position 2500 falls
        // between two copies; the resize cuts only if the pattern's length changes.
        while (line.size() < 5000)
            line += pattern;
        line.resize(5000);
        scene->cursor()->insertString(line);
        // The caret in the middle of the line.
        TextCursor middle = makeTextCursor(scene->cursor()->activePosition().lockText());
        middle.setPosition(2500, false);
        scene->cursor()->setPosition(middle);
        scene->syncSelection();
        settle();
    }

    double keyToFrame(Qt::Key key, const QString &text)
    {
        // Read before the event is sent: sendEvent delivers at once, and a frame swapped during
        // delivery has to count.
        const int before = swaps;
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        qtbench::runUntil([&] { return swaps > before; });
        return double(clock.nsecsElapsed()) / 1e6;
    }
};

LongLine &longLine()
{
    static LongLine *line = new LongLine();
    return *line;
}

void BM_LongLineTypingToFrame(benchmark::State &state)
{
    LongLine &l = longLine();
    if (!l.scene || !l.hasSurface) {
        state.SkipWithError("no scene or no OpenGL surface");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(l.keyToFrame(Qt::Key_X, QStringLiteral("x")));
        state.PauseTiming();
        l.scene->cursor()->deleteBackward();
        l.scene->syncSelection();
        // Waits out the deletion's frame, which could otherwise arrive in the next round and pass
        // for the frame of its key.
        l.settle();
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = qtbench::percentile(times, 0.5);
    state.counters["p95_ms"] = qtbench::percentile(times, 0.95);
}
BENCHMARK(BM_LongLineTypingToFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_LongLineLeftToFrame(benchmark::State &state)
{
    LongLine &l = longLine();
    if (!l.scene || !l.hasSurface) {
        state.SkipWithError("no scene or no OpenGL surface");
        return;
    }
    std::vector<double> times;
    // Nothing is taken back here: each press starts where the last left the caret, with half the
    // line to its left as room.
    for (auto _ : state)
        times.push_back(l.keyToFrame(Qt::Key_Left, QString()));
    state.counters["p50_ms"] = qtbench::percentile(times, 0.5);
    state.counters["p95_ms"] = qtbench::percentile(times, 0.95);
}
BENCHMARK(BM_LongLineLeftToFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
