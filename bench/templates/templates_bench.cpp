// Targets: first open with seeding < 100 ms, later opens < 20 ms; a group
// switch or a search keystroke in the largest seed groups < 16 ms; one save
// write < 20 ms.

#include "ui/TarvequilloSearchField.h"
#include "templates/EquationTemplatePanel.h"
#include "templates/EquationTemplateStore.h"
#include "templates/TemplateDatabaseFiles.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Created on first use and removed with its contents when the program exits, so it outlasts every
// benchmark.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// Must run before the first use of store(): it points HOME and the XDG folders into the temporary
// directory, which keeps the benchmarks away from the user's own files. The static initialiser
// does this once, however many benchmarks call it.
void application()
{
    static QApplication *app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("HOME", qPrintable(home().path()), 1);
        ::setenv("XDG_CONFIG_HOME", qPrintable(home().path() + QStringLiteral("/config")), 1);
        ::setenv("XDG_DATA_HOME", qPrintable(home().path() + QStringLiteral("/data")), 1);
        static int argc = 1;
        static char name[] = "templates_bench";
        static char *argv[] = {name, nullptr};
        auto *created = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        // A default QSettings takes its file from the organisation and application names, so both
        // have to be set before this line.
        QSettings().setValue(QStringLiteral("uiLanguage"), QStringLiteral("en"));
        return created;
    }();
    (void)app;
}

EquationTemplateStore &store()
{
    return EquationTemplateStore::instance();
}

void BM_FirstOpenWithSeeding(benchmark::State &state)
{
    application();
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the folder makes each iteration open without an existing database; the timer is
        // paused so that the deletion is not counted.
        QDir(templateDataFolder()).removeRecursively();
        state.ResumeTiming();
        if (!store().resetConnection())
            state.SkipWithError("the store did not open");
    }
}
BENCHMARK(BM_FirstOpenWithSeeding)->Unit(benchmark::kMillisecond);

void BM_LaterOpen(benchmark::State &state)
{
    application();
    // This untimed open creates the database if it is not there yet, so the loop measures no
    // seeding even when this benchmark runs alone.
    store().resetConnection();
    for (auto _ : state)
        if (!store().resetConnection())
            state.SkipWithError("the store did not open");
}
BENCHMARK(BM_LaterOpen)->Unit(benchmark::kMillisecond);

// The largest group of each mode: "Junior High School" (LaTeX 2, engine 6).
void BM_GroupSwitch(benchmark::State &state)
{
    application();
    store().resetConnection();
    EquationTemplatePanel panel;
    panel.resize(228, 800);
    panel.show();
    const bool engine = state.range(0) != 0;
    panel.setEditorMode(engine ? EquationEditorMode::LaTeXEngine : EquationEditorMode::LaTeX);
    const qint64 largest = engine ? 6 : 2, other = engine ? 5 : 1;
    bool flip = false;
    for (auto _ : state) {
        // The first iteration picks the largest group, the next the other one, and so on: 6, 5, 6,
        // 5 in engine mode. Each call is thus a real change, and the time is the mean of both
        // directions. processEvents() brings the work the switch has queued into the measurement.
        panel.selectGroup((flip = !flip) ? largest : other);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_GroupSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    application();
    store().resetConnection();
    EquationTemplatePanel panel;
    panel.resize(228, 800);
    panel.show();
    panel.setEditorMode(state.range(0) != 0 ? EquationEditorMode::LaTeXEngine : EquationEditorMode::LaTeX);
    panel.selectGroup(state.range(0) != 0 ? 6 : 2);
    bool flip = false;
    for (auto _ : state) {
        // Alternates between typing the second letter and deleting it, so the text differs from
        // the previous iteration's each time.
        panel.searchField()->setText((flip = !flip) ? QStringLiteral("s") : QStringLiteral("sq"));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveWrite(benchmark::State &state)
{
    application();
    store().resetConnection();
    const QByteArray image(6000, 'i'), data(3000, 'd');
    // Gives each write within one call its own name. The rows stay in the database, so later
    // iterations write into a fuller one.
    long n = 0;
    for (auto _ : state)
        if (!store().addTemplate(QStringLiteral("bench %1").arg(++n), image, data, 1))
            state.SkipWithError("the write failed");
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

} // namespace
