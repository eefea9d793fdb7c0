// Quick input runs after every single-line insertion, on a real X server, in
// a widget of 800 x 200 like the other frame benchmarks; targets one 60 Hz
// frame (16.7 ms).
//
// BM_QuickInputScanToFrame: a space typed at the end of a 200-character line
//   of backslash words and closing braces ("\ab}" 50 times): the scan walks
//   the whole line back and converts nothing; key press to frameSwapped,
//   p50/p95 in ms.
// BM_QuickInputScanLayout: the insertion-and-scan part of that keystroke.
// BM_QuickInputConversionToFrame: the space after \frac{\alpha}{\sqrt{2}} in
//   the middle of a line of 200 elements (100 fractions and the runs between
//   them) replaced by the fraction; key press to frameSwapped.
#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/CommandStack.h"
#include "editor/view/Construct.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "bench/QtBenchSupport.h"
#include "bench/visual_editor/SceneOnScreen.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using qtbench::percentile;

constexpr int kLineCharacters = 200;
constexpr int kFractions = 100;
const std::u16string kSource = u"\\frac{\\alpha}{\\sqrt{2}}";

struct QuickInputScreen : SceneOnScreen
{
    // Milliseconds from a space key press to the frame that shows its result.
    double spaceToFrame()
    {
        const int before = swaps;
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(widget, &press);
        qtbench::runUntil([&] { return swaps > before; });
        return double(clock.nsecsElapsed()) / 1e6;
    }
};

// One run of backslash words and closing braces, caret at its end.
struct ScanLine : QuickInputScreen
{
    ScanLine()
    {
        auto made = makeBenchScene();
        if (!made)
            return;
        std::u16string text;
        while (text.size() < size_t(kLineCharacters))
            text += u"\\ab}";
        made->cursor()->insertString(text);
        show(made);
        settle();
    }
};

// 100 fractions with "+" runs between them; the source typed in the middle run.
struct ConversionLine : QuickInputScreen
{
    ConversionLine()
    {
        auto made = makeBenchScene();
        if (!made)
            return;
        TokenVector tokens{{TokenKind::OpenGroup, {}}};
        for (int i = 0; i < kFractions; ++i) {
            for (auto kind : {TokenKind::Command, TokenKind::OpenGroup, TokenKind::PlainText, TokenKind::CloseGroup,
                              TokenKind::OpenGroup, TokenKind::PlainText, TokenKind::CloseGroup, TokenKind::PlainText})
                tokens.push_back({kind, {}});
            auto at = tokens.end() - 8;
            at[0].text = u"frac";
            at[2].text = u"a";
            at[5].text = u"b";
            at[7].text = u"+";
        }
        tokens.push_back({TokenKind::CloseGroup, {}});
        UI::Cursor &cursor = *made->cursor();
        if (!cursor.tokenParser().validate(tokens) ||
            !cursor.insertModel(cursor.tokenParser().build(*made, tokens, TypesetScene::defaultAttribute())))
            return;
        auto line = made->rootPile->row(0);
        auto run = line->firstText();
        for (int i = 0; i < kFractions / 2 && run && run->nextConstruct(); ++i)
            run = run->nextConstruct()->nextText();
        if (!run)
            return;
        cursor.setPosition(textCursorAtEnd(run));
        cursor.insertString(kSource);
        show(made);
        settle();
        ready = true;
    }

    bool ready = false;
};

void report(benchmark::State &state, const std::vector<double> &times)
{
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
}

ScanLine &scanLine()
{
    static ScanLine *b = new ScanLine();
    return *b;
}

void BM_QuickInputScanToFrame(benchmark::State &state)
{
    ScanLine &b = scanLine();
    if (!b.scene || !b.hasSurface) {
        state.SkipWithError("no scene or no OpenGL surface");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(b.spaceToFrame());
        state.PauseTiming();
        b.scene->cursor()->deleteBackward();
        b.settle();
        state.ResumeTiming();
    }
    state.counters["characters"] = kLineCharacters;
    report(state, times);
}
BENCHMARK(BM_QuickInputScanToFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_QuickInputScanLayout(benchmark::State &state)
{
    ScanLine &b = scanLine();
    if (!b.scene) {
        state.SkipWithError("no scene");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        b.scene->cursor()->insertString(u" ");
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        b.scene->cursor()->deleteBackward();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    report(state, times);
}
BENCHMARK(BM_QuickInputScanLayout)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_QuickInputConversionToFrame(benchmark::State &state)
{
    static ConversionLine *line = new ConversionLine();
    ConversionLine &b = *line;
    if (!b.ready || !b.hasSurface) {
        state.SkipWithError("no scene, no OpenGL surface or no line");
        return;
    }
    std::vector<double> times;
    const size_t undoBefore = b.scene->commandStack().undoCount();
    for (auto _ : state) {
        times.push_back(b.spaceToFrame());
        state.PauseTiming();
        // Both steps back: the conversion, then the space.
        if (b.scene->commandStack().undoCount() != undoBefore + 2) {
            state.SkipWithError("the source was not converted");
            break;
        }
        b.scene->commandStack().undo();
        b.scene->commandStack().undo();
        b.scene->syncSelection();
        b.settle();
        state.ResumeTiming();
    }
    state.counters["elements"] = 2 * kFractions + 1;
    report(state, times);
}
BENCHMARK(BM_QuickInputConversionToFrame)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
