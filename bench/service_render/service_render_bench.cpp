// Copy paths end to end on this computer:
// BM_CopyAsPngRoundTrip: a view state of the bench corpus to PNG at scale 2
//   through LaTeXVantirRenderClient and the stand-in (p95 in the counters).
// BM_VisualCopyAsPngRoundTrip: the visual editor's view state of a 200-element
//   document (export, HTTP, replay, encode) to PNG at scale 2 (p95 in the counters).
// BM_PasteLatex20000: 20,000 LaTeX characters pasted into the visual editor as
//   Ctrl+V pastes them: the parse request over HTTP, the stand-in's parse, the
//   checked insertion at the caret and its layout (p95 in the counters).
// BM_RenderPdfFirstPageToPng: the engine page's raster of a one-formula PDF.
// BM_LatexRenderWarm/<engine>: \frac{a}{b} compiled by the stand-in, warm.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

#include "editor/construct/Fraction.h"
#include "editor/construct/Root.h"
#include "editor/construct/Script.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorDelegate.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "export/PdfFirstPage.h"
#include "gfx/Canvas.h"
#include "gfx/Path.h"
#include "gfx/Surface.h"
#include "services/LaTeXRemoteRenderClient.h"
#include "services/LaTeXVantirRenderClient.h"
#include "services/VisualEquationCloudClient.h"
#include "tex/core/utils/Utf.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"
#include "tools/servicehost/testing/ServiceHostStart.h"

namespace {

struct Environment
{
    QTemporaryDir settings;
    QCoreApplication *app = nullptr;
    QProcess host;
    std::vector<QByteArray> viewStates;
    QByteArray pdf;
    std::shared_ptr<HostlessTypesetScene> visualScene;

    Environment()
    {
        ::setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does; locals of the constructor would be gone too early.
        static int argc = 1;
        static char name[] = "service_render_bench";
        static char *argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        // QSettings objects made without arguments find their file by these two names, so they are
        // set before the addresses are stored below.
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));

        // The environment lives to the end of the process: the stand-in ends with it.
        host.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // The port is known only once the service has started, so the addresses can be written
        // only after this line.
        const int port = startServiceHost(host, QStringLiteral(TQ_SERVICEHOST_EXE));
        QSettings s;
        s.setValue(QStringLiteral("services/latexViewStateUrl"), QStringLiteral("http://127.0.0.1:%1/latexViewState").arg(port));
        s.setValue(QStringLiteral("services/latexRenderApiUrl"), QStringLiteral("http://127.0.0.1:%1/latexRenderApi").arg(port));
        s.setValue(QStringLiteral("services/visualViewStateUrl"), QStringLiteral("http://127.0.0.1:%1/visualViewState").arg(port));
        s.setValue(QStringLiteral("services/latexParseUrl"), QStringLiteral("http://127.0.0.1:%1/latexParse").arg(port));
        visualScene = createHostlessTypesetScene(
            installedEditorFontSet(std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf"));
        // Without a scene the rest of the setup still runs, and the visual copy benchmark reports
        // the lack itself.
        if (visualScene) {
            // 200 elements: 50 times a fraction, a root, a script and their texts.
            const TextAttribute a = TypesetScene::defaultAttribute();
            auto text = [&](const std::u16string &t) { return makeTextModel(*visualScene, t, a); };
            auto letters = [&](const std::u16string &t) { return makePhraseModel({text(t)}); };
            // The row starts with an empty text and then alternates constructs and texts, so each
            // construct has a text on both sides. The loop adds six entries a round, which makes 1
            // + 50 * 6 = 301.
            std::vector<EquationModel::View> row{text(u"")};
            for (int i = 0; i < 50; ++i) {
                row.push_back(EquationConstruct::Fraction::makeModel(*visualScene, letters(u"a"), letters(u"b"), a, false));
                row.push_back(text(u"+"));
                row.push_back(EquationConstruct::SquareRoot::makeModel(*visualScene, letters(u"x"), a));
                row.push_back(text(u"y"));
                row.push_back(EquationConstruct::Superscript::makeModel(*visualScene, letters(u"2"), a, false));
                row.push_back(text(u"-"));
            }
            visualScene->cursor()->insertModel(makePhraseModelView(row));
        }


        auto engine = LaTeXEngine::instance();
        const std::string tinos = "/usr/share/fonts/truetype/croscore/Tinos-";
        engine->init(std::string(TQ_SOURCE_DIR) + "/build-resources/latex", tinos + "Regular.ttf", tinos + "Bold.ttf",
                     tinos + "Italic.ttf", tinos + "BoldItalic.ttf");
        std::ifstream corpus(std::string(TQ_SOURCE_DIR) + "/bench/tex_render/corpus.txt");
        for (std::string line; std::getline(corpus, line);) {
            // Empty lines are passed over. A line that does not render or export is left out as
            // well, so viewStates may hold fewer entries than the corpus has lines, and none if
            // the corpus cannot be opened.
            if (line.empty())
                continue;
            auto [render, error, message] = engine->render({.latex = utf8ToWide(line)});
            std::vector<uint8_t> bytes;
            // The QByteArray copies the bytes, which is needed because the vector ends with this
            // round of the loop.
            if (!error && render && engine->exportViewState(render, bytes))
                viewStates.emplace_back(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        }

        const QString path = settings.filePath(QStringLiteral("page.pdf"));
        {
            // The inner block finishes the PDF and destroys the canvas and surface before the file
            // is read back below.
            auto surface = gfx::Surface::makePdf(path.toStdString(), 100.4, 20.5);
            gfx::Canvas canvas(*surface);
            gfx::Path p;
            p.addOval(gfx::RectF::fromXYWH(10, 2, 80, 16));
            canvas.drawPath(p, gfx::Paint());
            surface->finish();
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        pdf = file.readAll();
    }
};

Environment &env()
{
    // Made on the first call and never deleted, so its destructor does not run at exit. The
    // benchmarks call env() ahead of their loops, which keeps the setup out of the measured time.
    static Environment *e = new Environment;
    return *e;
}

// Takes a copy, so sorting leaves the caller's order alone. The index is p * n cut to a whole
// number and held to the last element: 10 values at 0.95 give 9.5, so index 9, the largest. An
// empty list gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_CopyAsPngRoundTrip(benchmark::State &state)
{
    auto &e = env();
    if (e.viewStates.empty()) {
        state.SkipWithError("no view states");
        return;
    }
    std::vector<double> ms;
    size_t i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        bool ok = false;
        // Takes the view states in turn and starts again after the last: with three of them the
        // indexes run 0, 1, 2, 0.
        LaTeXVantirRenderClient::instance().renderContent(
            e.viewStates[i++ % e.viewStates.size()], 0, 2,
            [&](const ServiceRenderResult &r) { ok = !r.content.isEmpty(), loop.quit(); },
            [&](const QString &, const QString &) { loop.quit(); }, nullptr);
        loop.exec();
        // An error callback and a success with empty content both leave ok false.
        if (!ok) {
            state.SkipWithError("a render failed");
            return;
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["p95_ms"] = percentile(ms, 0.95);
}
BENCHMARK(BM_CopyAsPngRoundTrip)->Unit(benchmark::kMillisecond);

void BM_VisualCopyAsPngRoundTrip(benchmark::State &state)
{
    auto &e = env();
    if (!e.visualScene) {
        state.SkipWithError("no visual scene");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::vector<uint8_t> bytes;
        // The export lies inside the timed part, unlike in the LaTeX copy benchmark, whose view
        // states are ready beforehand.
        e.visualScene->exportViewState(bytes);
        QEventLoop loop;
        bool ok = false;
        VisualEquationCloudClient::instance().renderViewState(
            QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())), 0, 2,
            [&](const ServiceRenderResult &r) { ok = !r.content.isEmpty(), loop.quit(); },
            [&](const QString &, const QString &) { loop.quit(); }, nullptr);
        loop.exec();
        if (!ok) {
            state.SkipWithError("a render failed");
            return;
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["p95_ms"] = percentile(ms, 0.95);
}
BENCHMARK(BM_VisualCopyAsPngRoundTrip)->Unit(benchmark::kMillisecond);

// One paste into a fresh editor: its time in ms, or a negative value when the
// LaTeX did not parse into constructs.
double pasteIntoFreshEditor(const QString &pasted, const std::shared_ptr<VisualEquationEditorDelegate> &delegate)
{
    // A new core for each paste gives an empty document every time; making it and loading the font
    // happen before the timer starts.
    VisualEquationEditorCore core;
    core.setMathFont(std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf");
    core.setDelegate(delegate);
    auto scene = core.typesetScene();
    if (!scene)
        return -1;
    // The paste is over once its completion has inserted the reply.
    QEventLoop loop;
    bool answered = false;
    // Keeps the scene's own parser, since the next statement replaces it with a wrapper that calls
    // this copy and adds a signal for the end of the paste.
    auto parse = scene->latexParser;
    scene->latexParser = [&, parse](TypesetScene &s, std::u16string text, const TextAttribute &attribute,
                                    TypesetScene::ParseCompletion completion) {
        // The completion is captured by value because the reply may come after the wrapper has
        // returned, when its parameters no longer exist.
        parse(s, std::move(text), attribute, [&, completion](bool ok, Error error, EquationModel::View view) {
            // The original completion runs first because it inserts the constructs; only then may
            // the flag and the loop report the end, so the time includes the insertion.
            completion(ok, std::move(error), std::move(view));
            answered = true;
            loop.quit();
        });
    };
    QElapsedTimer timer;
    timer.start();
    scene->cursor()->pasteText(pasted.toStdU16String());
    // If the reply came during pasteText(), the quit has already happened and a loop started now
    // would not see it, so it would wait for ever.
    if (!answered)
        loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // Parsed, not pasted as plain text: the line starts with a fraction.
    const bool parsed = std::dynamic_pointer_cast<EquationConstruct::Fraction>(
                            scene->rootPile->row(0)->firstText()->nextConstruct()) != nullptr;
    // The delegate is shared by all pastes and outlives this core, so it is detached before the
    // core is destroyed.
    core.setDelegate({});
    return parsed ? ms : -1;
}

void BM_PasteLatex20000(benchmark::State &state)
{
    // Called for its effects alone: the application must exist and the parse address must be
    // stored before the first paste.
    env();
    std::string latex;
    while (latex.size() < 20000)
        latex += "\\frac{a_{1}}{b^{2}}+\\sqrt{x}-\\alpha\\cdot y ";
    latex.resize(20000);
    const QString pasted = QString::fromStdString(latex);
    auto delegate = std::make_shared<VisualEquationEditorDelegate>();
    // The stand-in starts its engine on the first parse.
    if (pasteIntoFreshEditor(pasted, delegate) < 0) {
        state.SkipWithError("the paste did not parse");
        return;
    }
    // The paste before this point is not recorded, so the figures leave out the engine's start.
    std::vector<double> ms;
    for (auto _ : state) {
        const double took = pasteIntoFreshEditor(pasted, delegate);
        if (took < 0) {
            state.SkipWithError("the paste did not parse");
            return;
        }
        ms.push_back(took);
    }
    state.counters["p95_ms"] = percentile(ms, 0.95);
}
BENCHMARK(BM_PasteLatex20000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RenderPdfFirstPageToPng(benchmark::State &state)
{
    auto &e = env();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPdfFirstPageToPng(e.pdf));
}
BENCHMARK(BM_RenderPdfFirstPageToPng)->Unit(benchmark::kMillisecond);

void BM_LatexRenderWarm(benchmark::State &state, const char *engine)
{
    env();
    LaTeXRemoteRenderClient client;
    LaTeXRemoteRenderClient::RenderRequest request;
    request.engineType = QString::fromLatin1(engine);
    request.equationMode = QStringLiteral("display");
    request.body = QStringLiteral("\\frac{a}{b}");
    // Sends one request and waits for one of the three outcomes; only renderSucceeded makes it
    // return true.
    auto once = [&] {
        QEventLoop loop;
        bool ok = false;
        // The loop is the context object, so the connections end with it. Without that, each call
        // would leave lambdas on the shared client that refer to locals of an earlier call.
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderSucceeded, &loop, [&] { ok = true, loop.quit(); });
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderSyntaxError, &loop, [&] { loop.quit(); });
        QObject::connect(&client, &LaTeXRemoteRenderClient::renderFailed, &loop, [&] { loop.quit(); });
        client.render(request);
        loop.exec();
        return ok;
    };
    if (!once()) {  // warms the engine's caches
        state.SkipWithError("the compilation failed");
        return;
    }
    for (auto _ : state) {
        // One failed compilation ends the benchmark, so a quick failure does not count as a fast
        // render.
        if (!once()) {
            state.SkipWithError("the compilation failed");
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_LatexRenderWarm, pdflatex, "pdflatex")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LatexRenderWarm, xelatex, "xelatex")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LatexRenderWarm, lualatex, "lualatex:")->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
