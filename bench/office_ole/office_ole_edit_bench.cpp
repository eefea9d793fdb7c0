// An office edit inside the running editor: DoVerb on a document's object
// until its editor window is on screen (target: 300 ms, the typesetting
// engine already started), and the confirmed export until the container has
// been told and fetched the picture (target: 150 ms beyond the render
// service's own time, which is measured on its own and reported beside it).
// Runs on an X server (xvfb-run), like the windows themselves.
#include "ui/ApplicationIdentity.h"
#include "bench/QtBenchSupport.h"
#include "office/OleBridge.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "office/TarvequilloServerController.h"
#include "office/tests/RenderStandIn.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "platform/com/Com.h"
#include "platform/com/ComMedium.h"
#include "recognition/managers/OcrTaskPool.h"
#include "services/LaTeXVantirRenderClient.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "render/LatexRenderBridge.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The container's side: notes when it is told that the object changed.
class Site final : public IOleClientSite
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid != IID_IUnknown && iid != IID_IOleClientSite)
            return *out = nullptr, E_NOINTERFACE;
        *out = static_cast<IOleClientSite *>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, void **) override { return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer **) override { return E_NOTIMPL; }
    HRESULT ShowObject() override { return shown = true, S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return S_OK; }
    bool shown = false;
};

struct Editor
{
    TarvequilloOleServer server;
    TarvequilloServerController controller;
    std::unique_ptr<RenderStandIn> standIn;

    Editor()
    {
        CoInitialize(nullptr);
        server.setApplication(qApp);
        setOleBridge(qApp, &server);
        controller.setServer(&server);
        standIn = std::make_unique<RenderStandIn>(QStringLiteral(TQ_SERVICEHOST_EXE));
        LatexRenderBridge::instance().waitUntilReady();
    }
};

Editor &editor()
{
    static auto *instance = new Editor;
    return *instance;
}

struct Document
{
    TarvequilloEquationObject *object = new TarvequilloEquationObject;
    Site site;
    Document()
    {
        object->AddRef();
        object->SetClientSite(&site);
    }
    ~Document()
    {
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
    }
};

// Runs the event loop until `done` holds or 30 s have passed.
template <typename Done>
bool waitFor(Done done)
{
    QElapsedTimer clock;
    clock.start();
    qtbench::runUntil([&] { return done() || clock.elapsed() > 30000; });
    return done();
}

OfficeEquationEditorWindow *openedWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<OfficeEquationEditorWindow *>(top); window && window->isVisible())
            return window;
    return nullptr;
}

void endEdit(OfficeEquationEditorWindow *window)
{
    QPointer<OfficeEquationEditorWindow> gone(window);
    if (!window)
        return;
    window->markExportDone();
    window->close();
    // The window deletes itself later; its going ends the edit.
    waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone.isNull();
    });
}

// DoVerb → bridge → server → controller → window shown.
OfficeEquationEditorWindow *edit(Document &document)
{
    document.object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr);
    OfficeEquationEditorWindow *window = nullptr;
    waitFor([&] { return (window = openedWindow()) != nullptr; });
    return window;
}

void DoVerbToEditorWindowShown(benchmark::State &state)
{
    editor();
    {
        Document warm;  // the first window builds what every later one reuses
        endEdit(edit(warm));
    }
    std::vector<double> ms;
    for (auto _ : state) {
        Document document;
        QElapsedTimer clock;
        clock.start();
        OfficeEquationEditorWindow *window = edit(document);
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (!window)
            state.SkipWithError("no editor window");
        endEdit(window);
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = qtbench::percentile(ms, 0.5);
    state.counters["max_ms"] = qtbench::percentile(ms, 1.0);
}
BENCHMARK(DoVerbToEditorWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The render service alone, for the view state the export sends.
double serviceRenderMs(EquationPreviewPanel *preview)
{
    QByteArray viewState;
    bool failed = false;
    preview->exportViewState([&](const QByteArray &bytes) { viewState = bytes; }, [&] { failed = true; });
    waitFor([&] { return failed || !viewState.isEmpty(); });
    if (failed)
        return -1;
    const double scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    LaTeXVantirRenderClient::instance().renderContent(
        viewState, 2, scale, [&](const ServiceRenderResult &) { done = true; },
        [&](const QString &, const QString &) { done = true; }, nullptr);
    waitFor([&] { return done; });
    return double(clock.nsecsElapsed()) / 1e6;
}

void ConfirmedExportToPictureInTheContainer(benchmark::State &state)
{
    editor();
    std::vector<double> total, render, beyond;
    for (auto _ : state) {
        state.PauseTiming();
        Document document;
        QPointer<OfficeEquationEditorWindow> window = edit(document);
        if (!window) {
            state.SkipWithError("no editor window");
            break;
        }
        window->latexInstantPage()->textEdit()->setPlainText(QStringLiteral("\\frac{a}{b}+\\sqrt{x^2+1}"));
        waitFor([&] { return window->hasExportableResult(); });
        const double renderMs = serviceRenderMs(window->latexInstantPage()->previewPanel());
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        // What a Yes to the export question does.
        emit window->exportRequested(window);
        waitFor([&] { return document.site.shown; });
        // The container then takes the picture for the document.
        FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        STGMEDIUM medium{};
        const bool fetched = document.object->GetData(&format, &medium) == S_OK;
        const double ms = double(clock.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        if (fetched)
            ReleaseStgMedium(&medium);
        else
            state.SkipWithError("no picture for the container");
        total.push_back(ms);
        render.push_back(renderMs);
        beyond.push_back(ms - renderMs);
        endEdit(window);
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = qtbench::percentile(total, 0.5);
    state.counters["render_p50_ms"] = qtbench::percentile(render, 0.5);
    state.counters["beyond_render_p50_ms"] = qtbench::percentile(beyond, 0.5);
    state.counters["beyond_render_max_ms"] = qtbench::percentile(beyond, 1.0);
}
BENCHMARK(ConfirmedExportToPictureInTheContainer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qtbench::reexecUnderXvfbWithoutDisplay(argc, argv);
    QTemporaryDir home;
    qtbench::useHomeFolder(home.path());
    QApplication app(argc, argv);
    configureApplication(app);
    // The server refuses edits without the math fonts in the data folder.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appData);
    QFile::link(QStringLiteral(TQ_MATH_FONTS_DIR), appData + QStringLiteral("/Fonts"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ocrTaskPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
