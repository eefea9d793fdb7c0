// The recognition windows as a user meets them, on the generated models:
// - a pen move: the segment painted and the board repainted (target 2 ms);
// - pen-up to the candidate texts shown (50 ms), and to the visible discs
//   filled by the typesetting engine, cold and warm (150 ms warm);
// - one reload of the results dialog's formula page with its records
//   (aim 100 ms), on the main thread.
#include "bench/QtBenchSupport.h"
#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/OcrResultListDialog.h"
#include "recognition/controllers/SymbolRecognitionPanel.h"
#include "recognition/managers/LatexOcrManager.h"
#include "recognition/windows/DrawingBoard.h"
#include "recognition/windows/FormulaOcrResultListDialog.h"
#include "recognition/windows/PreviewRenderJobs.h"
#include "recognition/windows/SymbolLatexPreviewCache.h"
#include "recognition/windows/SymbolResultContainer.h"
#include "recognition/windows/SymbolResultListModel.h"
#include "recognition/windows/SymbolWhiteboardFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Drives the symbol panel and the formula results dialog with synthetic mouse events and captures,
// and times what a user would wait for. main links the models into one folder and names it in the
// environment before any benchmark runs, because the panel and the formula engine are first used
// inside the benchmarks. The two stroke benchmarks share one panel, which is built on first use
// and kept. Background preview jobs are waited for between measurements and before the application
// goes, and the medians come from clocks read inside the loops.
const QByteArray kDictionary = R"({"0": "\\bullet", "1": "xiegang", "2": "\\alpha", "3": "-", "4": "\\_"})";

// One folder with the generated symbol and formula models.
QString modelFolder()
{
    // Static, so the folder lasts until the process ends and the engines can open the models at
    // any time during the run.
    static QTemporaryDir models;
    static const bool made = [] {
        bool ok = QFile::link(QStringLiteral(SYMBOL_TEST_MODELS "/decoder2.data"),
                              models.filePath(QStringLiteral("decoder2.data")));
        QFile dictionary(models.filePath(QStringLiteral("tokenizer2.json")));
        // The file object goes out of scope when the lambda returns, which closes it and writes
        // the text out before any engine reads it.
        ok = ok && dictionary.open(QIODevice::WriteOnly) && dictionary.write(kDictionary) > 0;
        for (const char *name : {"encoder-sim.data", "tokenizer.json", "decoder.data"})
            ok = ok && QFile::link(QStringLiteral(FORMULA_TEST_MODELS "/") + QLatin1String(name),
                                   models.filePath(QLatin1String(name)));
        return ok;
    }();
    // An empty path tells main that a link or the dictionary could not be made, and the program
    // then ends with 1.
    return made ? models.path() : QString();
}

SymbolRecognitionPanel &panel()
{
    static auto *instance = [] {
        auto *p = new SymbolRecognitionPanel;
        p->resize(320, 560);
        p->show();
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("the symbol panel was not shown");
        // Waits for the engine state to leave 0. That alone does not mean success: the pen-up
        // benchmark goes on only with state 2.
        qtbench::runUntil([p] { return p->engineState() != 0; });
        return p;
    }();
    return *instance;
}

DrawingBoard *board() { return panel().whiteboard()->board(); }

void PenMoveSegmentPainted(benchmark::State &state)
{
    DrawingBoard *b = board();
    // The button goes down once, outside the loop, so each timed move continues the same stroke.
    QTest::mousePress(b, Qt::LeftButton, {}, {20, 20});
    int step = 0;
    for (auto _ : state) {
        // The points stay within x 20 to 279 and y 20 to 179. Step 0 gives (20, 20), step 1 gives
        // (21, 27), and at step 23 y wraps round to 21.
        const QPoint p(20 + step % 260, 20 + (step * 7) % 160);
        ++step;
        QTest::mouseMove(b, p);
        // repaint() paints before it returns; update() would only queue the paint and leave it
        // outside the measured step.
        b->repaint();
    }
    QTest::mouseRelease(b, Qt::LeftButton, {}, {20, 20});
    b->clear();
    // Jobs still running here would take processor time from the next benchmark.
    PreviewRenderJobs::waitForAll();
    QApplication::processEvents();
}
BENCHMARK(PenMoveSegmentPainted)->Unit(benchmark::kMillisecond);

// Pen-up of a vertical stroke to its candidates, then to the typeset discs.
void PenUpToCandidatesAndDiscs(benchmark::State &state, bool warm)
{
    if (panel().engineState() != 2) {
        state.SkipWithError("the symbol engine did not start");
        return;
    }
    std::vector<double> texts;
    std::vector<double> discs;
    for (auto _ : state) {
        // Without this the pictures from the previous stroke would answer at once. The warm case
        // keeps them.
        if (!warm)
            SymbolLatexPreviewCache::instance().clear();
        board()->clear();
        QTest::mousePress(board(), Qt::LeftButton, {}, {160, 20});
        // The stroke goes straight down in steps of 17, from y = 37 at i = 1 to y = 190 at i = 10,
        // where the pen is lifted.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(board(), {160, 20 + 17 * i});
        // The clock starts after the stroke is drawn, so the counters begin at pen-up, while the
        // benchmark's own time also includes the drawing.
        QElapsedTimer clock;
        clock.start();
        QTest::mouseRelease(board(), Qt::LeftButton, {}, {160, 190});
        SymbolResultContainer *results = panel().results();
        // Both conditions are needed: there must be rows, and the loading layer must no longer
        // cover them.
        qtbench::runUntil([&] { return results->model()->rowCount() > 0 && !results->loadingLayer()->isVisible(); });
        texts.push_back(double(clock.nsecsElapsed()) / 1e6);
        const double ratio = results->listView()->devicePixelRatioF();
        const QString first = results->model()->index(0).data().toString();
        // Looks up the first candidate at the list's pixel ratio, as the cache is asked by text
        // and ratio. The clock is not restarted, so the discs' time includes the texts' time.
        qtbench::runUntil([&] { return !SymbolLatexPreviewCache::instance().cachedPixmap(first, ratio).isNull(); });
        discs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["texts_p50_ms"] = qtbench::percentile(texts, 0.5);
    state.counters["discs_p50_ms"] = qtbench::percentile(discs, 0.5);
    state.counters["discs_max_ms"] = qtbench::percentile(discs, 1.0);
}
BENCHMARK_CAPTURE(PenUpToCandidatesAndDiscs, cold_previews, false)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(PenUpToCandidatesAndDiscs, warm, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void ResultsDialogReload(benchmark::State &state)
{
    LatexOcrManager &manager = LatexOcrManager::instance();
    FormulaOcrController::instance().init();
    qtbench::runUntil([&] {
        return manager.sessionState() == OcrSessionState::Ready || manager.sessionState() == OcrSessionState::Failed;
    });
    if (manager.sessionState() != OcrSessionState::Ready) {
        state.SkipWithError("the formula engine did not start");
        return;
    }
    QImage capture(300, 120, QImage::Format_RGB32);
    capture.fill(Qt::white);
    for (int i = 0; i < 100; ++i)
        manager.addCapture(capture);
    // A record that finished during the loop could change the rows while they are timed, so every
    // one must be Done or Failed first.
    qtbench::runUntil([&] {
        for (const auto &record : manager.records())
            if (record->status != OcrTaskStatus::Done && record->status != OcrTaskStatus::Failed)
                return false;
        return true;
    });
    openOcrResultListDialog(nullptr, 1);
    OcrResultListDialog *dialog = ocrResultListDialog();
    PreviewRenderJobs::waitForAll();
    QApplication::processEvents();
    std::vector<double> rebuild;
    std::vector<double> firstBuild;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        dialog->formulaPage()->reloadResults();
        // Read before the events are processed, so this value holds the reload call without the
        // layout and paint it leaves queued.
        rebuild.push_back(double(clock.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
        // A page that has no rows yet builds all of them (the dialog's first open),
        // measured up to its first layout and paint.
        clock.restart();
        auto *fresh = new FormulaOcrResultListDialog;
        fresh->resize(720, 640);
        fresh->show();
        QApplication::processEvents();
        firstBuild.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The page has no parent, so it is deleted here; its clock has already been read.
        delete fresh;
    }
    state.counters["records"] = double(manager.records().size());
    // The rows' update alone; the rest of the time is layout and paint.
    state.counters["reload_p50_ms"] = qtbench::percentile(rebuild, 0.5);
    state.counters["first_build_p50_ms"] = qtbench::percentile(firstBuild, 0.5);
    dialog->close();
    PreviewRenderJobs::waitForAll();
}
BENCHMARK(ResultsDialogReload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qtbench::reexecUnderXvfbWithoutDisplay(argc, argv);
    // Declared before the application, so the folder is removed only after the application has
    // been destroyed.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString models = modelFolder();
    if (models.isEmpty())
        return 1;
    qputenv("TARVEQUILLO_OCR_RESOURCE_DIR", models.toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PreviewRenderJobs::waitForAll();
    return 0;
}
