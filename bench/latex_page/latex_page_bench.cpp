// The LaTeX page under load, on an X server (xvfb-run -a bench/latex_page_bench).
//
// BM_KeystrokeMidDocument: one key typed in the middle of a 5,000-line source
// (about 215 KB) and everything it causes on the GUI thread (highlight, gutter,
// repaint), while the preview typesets that source; p50_ms and p99_ms.
// BM_TypingStall: 50 characters typed at 20 per second; max_stall_ms is the
// longest time the GUI thread did not come back to its event loop.
// BM_DollarOnFirstLine: a "$" on line 1, which recolours every later line.
// BM_SetPlainText: loading the 5,000-line source into the editor.
// BM_BackslashRunHighlight: one pasted line of 200,000 backslashes.
// BM_CorpusPreviewPass: for each formula of bench/tex_render/corpus.txt, from
// the end of the typing pause to the frame drawn on screen.

#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/LatexPreviewOpenGLWidget.h"
#include "render/LatexRenderBridge.h"
#include "workspace/LatexSyntaxHighlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Waits, serving events; a benchmark that cannot go on stops the run.
template <typename Predicate>
void waitFor(Predicate predicate, int timeoutMs, const char *what)
{
    if (!QTest::qWaitFor(predicate, timeoutMs))
        qFatal("latex_page_bench: timed out waiting for %s", what);
}

QString longSource()
{
    QString source;
    for (int i = 0; i < 5000; ++i)
        source += QStringLiteral("x_{%1} = \\frac{a}{b} + \\sqrt{c} \\\\ %% %1\n").arg(i);
    return source;
}

struct Page
{
    Page()
    {
        page.resize(1000, 700);
        page.show();
        waitFor([this] { return QTest::qWaitForWindowExposed(&page); }, 10000, "the window");
        waitFor([] { return LatexRenderBridge::instance().isReady(); }, 60000, "the engine");
    }
    void settle()
    {
        EquationPreviewPanel *preview = page.previewPanel();
        waitFor([&] { return !preview->isTypingPending() && !preview->preview()->isRendering(); }, 120000, "the preview");
    }
    QPlainTextEdit *edit() const { return page.textEdit(); }
    EditAndPreviewPanel page;
};

Page &sharedPage()
{
    static Page *page = [] {
        auto *p = new Page;
        p->edit()->setPlainText(longSource());
        p->settle();
        return p;
    }();
    return *page;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

void reportPercentiles(benchmark::State &state, const std::vector<double> &ms)
{
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

void placeCursorMidDocument(QPlainTextEdit *edit)
{
    QTextCursor cursor(edit->document()->findBlockByNumber(2500));
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

void BM_KeystrokeMidDocument(benchmark::State &state)
{
    Page &page = sharedPage();
    placeCursorMidDocument(page.edit());
    // The preview starts typesetting the whole source now.
    page.page.previewPanel()->setLatex(page.edit()->toPlainText());
    waitFor([&] { return page.page.previewPanel()->preview()->passInFlight(); }, 5000, "a pass");
    std::vector<double> ms;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        QTest::keyClick(page.edit(), Qt::Key_Y);
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    reportPercentiles(state, ms);
    page.settle();
}
BENCHMARK(BM_KeystrokeMidDocument)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_TypingStall(benchmark::State &state)
{
    Page &page = sharedPage();
    placeCursorMidDocument(page.edit());
    for (auto _ : state) {
        int typed = 0;
        qint64 last = 0;
        qint64 longest = 0;
        QElapsedTimer clock;
        clock.start();
        // A zero-interval timer fires on every turn of the event loop: the
        // largest gap between its ticks is the longest stall.
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        QTimer typist;
        typist.setInterval(50);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            QTest::keyClick(page.edit(), Qt::Key_Z);
            if (++typed == 50)
                typist.stop();
        });
        heartbeat.start(0);
        typist.start();
        waitFor([&] { return typed == 50; }, 60000, "typing");
        heartbeat.stop();
        state.counters["max_stall_ms"] = double(longest) / 1e6;
    }
    page.settle();
}
BENCHMARK(BM_TypingStall)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DollarOnFirstLine(benchmark::State &state)
{
    Page &page = sharedPage();
    std::vector<double> ms;
    QElapsedTimer timer;
    for (auto _ : state) {
        QTextCursor cursor(page.edit()->document());
        page.edit()->setTextCursor(cursor);
        timer.start();
        QTest::keyClicks(page.edit(), QStringLiteral("$"));
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        QTest::keyClick(page.edit(), Qt::Key_Delete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    reportPercentiles(state, ms);
    page.settle();
}
BENCHMARK(BM_DollarOnFirstLine)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SetPlainText(benchmark::State &state)
{
    Page &page = sharedPage();
    const QString source = longSource();
    std::vector<double> ms;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        page.edit()->setPlainText(source);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        page.settle();
        state.ResumeTiming();
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_SetPlainText)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BackslashRunHighlight(benchmark::State &state)
{
    QTextDocument document;
    document.setPlainText(QString(200000, QLatin1Char('\\')));
    LatexSyntaxHighlighter highlighter(&document);
    QCoreApplication::processEvents();
    for (auto _ : state)
        highlighter.rehighlight();
}
BENCHMARK(BM_BackslashRunHighlight)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_CorpusPreviewPass(benchmark::State &state)
{
    // Left alive to the end: its widgets must not outlive the application.
    static Page &page = *new Page;
    QStringList corpus;
    QFile file(QStringLiteral(TQ_SOURCE_DIR "/bench/tex_render/corpus.txt"));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                corpus << QString::fromUtf8(line);
    if (corpus.isEmpty()) {
        state.SkipWithError("no corpus");
        return;
    }
    page.settle();
    EquationPreviewPanel *panel = page.page.previewPanel();
    LatexPreviewOpenGLWidget *preview = panel->preview();
    std::vector<double> ms;
    QElapsedTimer timer;
    int index = 0;
    for (auto _ : state) {
        const QString text = corpus.at(index++ % corpus.size());
        QSignalSpy finished(preview, &LatexPreviewOpenGLWidget::renderFinished);
        QSignalSpy swapped(preview->glSurface(), &QOpenGLWidget::frameSwapped);
        // What the end of the typing pause does.
        timer.start();
        preview->setLatexAndStyle(text, panel->renderStyle());
        waitFor([&] { return !finished.isEmpty() && !swapped.isEmpty(); }, 30000, "a frame");
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_CorpusPreviewPass)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
