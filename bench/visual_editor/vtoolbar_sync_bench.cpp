// The main window's visual tool bar following the caret: from an arrow key
// in the editor to the tool bar showing the new place's size, colour and
// font, over a line of 200 characters in 20 differently coloured and sized
// runs. One frame is 16.7 ms.
#include "bench/QtBenchSupport.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/frontend/VisualEquationToolBar.h"
#include "mainwindow/EquationEditorWindow.h"
#include "ui/ApplicationIdentity.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

using qtbench::percentile;

void sendKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

struct WindowBench
{
    std::unique_ptr<EquationEditorWindow> window;
    VisualEquationEditorPanel *page = nullptr;
    int moves = 0;

    WindowBench()
    {
        window = std::make_unique<EquationEditorWindow>();
        window->resize(1280, 800);
        window->show();
        qtbench::runUntil([&] { return window->isVisible(); });
        const auto tabs = window->findChildren<QPushButton *>(QStringLiteral("equationModeTab"));
        if (tabs.size() != 3)
            return;
        tabs.at(2)->click();
        page = window->visualPage();
        if (!page || !page->editorWidget() || !window->visualToolBar()) {
            page = nullptr;
            return;
        }
        // Connected after the window's own reaction, so it runs once the tool bar is in step.
        QObject::connect(page, &VisualEquationEditorPanel::cursorSelectionChanged, [this] { ++moves; });
        QWidget *editor = page->editorWidget();
        for (int run = 0; run < 20; ++run) {
            page->insertText(QStringLiteral("abcdefghij"));
            QApplication::processEvents();
            for (int i = 0; i < 10; ++i)
                sendKey(editor, Qt::Key_Left, Qt::ShiftModifier);
            page->setForegroundColor(QColor::fromHsv(run * 18, 200, 200));
            page->applyTypeSizeAction(VisualEquationTypeSizeAction::CustomPointSize, 10 + run);
            sendKey(editor, Qt::Key_End);
            QApplication::processEvents();
        }
    }

    // Milliseconds from an arrow key to the tool bar in step with the caret:
    // on the clock, and in processor time of this thread (the clock also
    // counts waits for the X server and other programs on a busy machine).
    std::pair<double, double> caretMoveToSyncedToolBar(Qt::Key key)
    {
        const int before = moves;
        const double cpuStart = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        sendKey(page->editorWidget(), key);
        qtbench::runUntil([&] { return moves > before; });
        return {double(clock.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
    }

    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
};

WindowBench &bench()
{
    static WindowBench instance;
    return instance;
}

void BM_CaretMoveToSyncedToolBar(benchmark::State &state)
{
    WindowBench &b = bench();
    if (!b.page) {
        state.SkipWithError("no visual page");
        return;
    }
    std::vector<double> times;
    std::vector<double> cpuTimes;
    int step = 0;
    for (auto _ : state) {
        // Back and forth over the run boundaries, so colour and size change.
        const Qt::Key key = (step++ / 100) % 2 == 0 ? Qt::Key_Left : Qt::Key_Right;
        const auto [wall, cpu] = b.caretMoveToSyncedToolBar(key);
        times.push_back(wall);
        cpuTimes.push_back(cpu);
    }
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["cpu_p50_ms"] = percentile(cpuTimes, 0.5);
    state.counters["cpu_p95_ms"] = percentile(cpuTimes, 0.95);
}
BENCHMARK(BM_CaretMoveToSyncedToolBar)->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qtbench::reexecUnderXvfbWithoutDisplay(argc, argv);
    // The program's settings and template library stay out of the real home.
    QTemporaryDir home;
    ::setenv("HOME", qPrintable(home.path()), 1);
    ::setenv("XDG_DATA_HOME", qPrintable(home.path() + QStringLiteral("/data")), 1);
    ::setenv("XDG_CONFIG_HOME", qPrintable(home.path() + QStringLiteral("/config")), 1);
    QApplication app(argc, argv);
    configureApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench().window.reset();
    return 0;
}
