/*
 * Measures the LaTeX template palette in two ways: the bare search function on fixed queries, and
 * a live panel in a shown window where a tab click or a search edit is timed until it is painted.
 * The window benchmarks first undo the previous change with the timer paused, then make the change
 * and settle it with the timer running.
 */
#include "templates/LatexTemplateSearch.h"
#include "templates/TemplateContainerPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

void BM_SearchAllItems(benchmark::State &state, const char *text)
{
    const QString query = QString::fromLatin1(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(searchLatexTemplates(query));
}
BENCHMARK_CAPTURE(BM_SearchAllItems, a, "a");
BENCHMARK_CAPTURE(BM_SearchAllItems, arrow, "arrow");

// The palette as the main window shows it, on a 1400 px wide window.
struct ShownPalette {
    ShownPalette()
    {
        window.resize(1400, 600);
        auto *layout = new QVBoxLayout(&window);
        palette = new TemplateContainerPanel(&window);
        layout->addWidget(palette);
        layout->addStretch(1);
        window.show();
        QCoreApplication::processEvents();
        search = palette->findChild<QLineEdit *>();
        // Creation order matters: the tab benchmark takes index 0 as the tab it times and index 1
        // as the one to come from.
        tabs = palette->findChildren<QToolButton *>(QStringLiteral("templateCategoryTab"));
    }
    // Layout and paint of what the last change made.
    void settle()
    {
        QCoreApplication::processEvents();
        // processEvents() does not deliver deleteLater() requests posted at this loop level, so
        // without this line replaced widgets would pile up across iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.repaint();
    }
    QWidget window;
    TemplateContainerPanel *palette = nullptr;
    QLineEdit *search = nullptr;
    QList<QToolButton *> tabs;
};

// A click on "Symbol" (106 buttons) coming from another tab.
void BM_TabClickToPaintedSymbol(benchmark::State &state)
{
    ShownPalette shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.tabs[1]->click();
        shown.settle();
        state.ResumeTiming();
        shown.tabs[0]->click();
        shown.settle();
    }
}
BENCHMARK(BM_TabClickToPaintedSymbol)->Unit(benchmark::kMillisecond);

// Typing "a" (71 matches) into an empty search field.
void BM_KeystrokeToPaintedSearch(benchmark::State &state)
{
    ShownPalette shown;
    for (auto _ : state) {
        state.PauseTiming();
        // Setting a line edit to the text it already holds emits no textChanged, so without the
        // clear only the first iteration would search.
        shown.search->clear();
        shown.settle();
        state.ResumeTiming();
        shown.search->setText(QStringLiteral("a"));
        shown.settle();
    }
}
BENCHMARK(BM_KeystrokeToPaintedSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // QApplication picks its platform plugin while it is constructed, so the default must be set
    // before it; a value from the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
