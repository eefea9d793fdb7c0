#include "office/TarvequilloHTTPServerController.h"

#include "app/widgets/TarvequilloAlerts.h"
#include "app/widgets/TarvequilloBusyOverlay.h"
#include "office/http/EquationInfoRecord.h"
#include "office/http/TarvequilloHTTPServer.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "services/LaTeXEngineRenderClient.h"
#include "services/LaTeXVantirRenderClient.h"
#include "services/VisualEquationCloudClient.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"
#include "editor/frontend/VisualEquationEditorPanel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <memory>

namespace {

constexpr int kPng = 0;

QString windowText(const char *text)
{
    return QCoreApplication::translate("OfficeEquationEditorWindow", text);
}

// One export of one session's window: the overlay, the guards and the three
// ways it ends. Whatever ends it, the window is either closed with its
// result handed over or left open, linked to its session again.
struct ExportRun
{
    QPointer<TarvequilloHTTPServerController> controller;
    QPointer<OfficeEquationEditorWindow> window;
    QString sessionId;
    std::shared_ptr<TarvequilloBusyOverlay> overlay;
    std::function<void()> relink;  // puts the window back in the session table

    void dismiss()
    {
        if (overlay)
            overlay->dismiss();
    }

    void fail(const QString &text)
    {
        dismiss();
        if (!window)
            return;
        window->clearExportInProgress();
        if (controller)
            relink();
        if (!text.isEmpty())
            showWarningAlert(window, windowText("Export Failed"), text);
    }

    void cannotExport() { fail(windowText("Cannot export this equation yet.")); }

    // The page's view state, or the failure with `emptyText` when it has none.
    std::function<void(const QByteArray &)> withViewState(const std::shared_ptr<ExportRun> &self,
                                                           QObject *page, const QString &emptyText,
                                                           std::function<void(const QByteArray &)> render)
    {
        return [self, page = QPointer<QObject>(page), emptyText, render](const QByteArray &viewState) {
            if (viewState.isEmpty())
                self->fail(emptyText);
            else if (!page)
                self->fail({});
            else
                render(viewState);
        };
    }

    // The render client's picture, or the failure with `emptyText` when it
    // holds nothing; `finishWith` runs only while the page exists.
    std::function<void(const ServiceRenderResult &)>
    onRendered(const std::shared_ptr<ExportRun> &self, QObject *page, const QString &emptyText,
               std::function<void(const ServiceRenderResult &)> finishWith)
    {
        return [self, page = QPointer<QObject>(page), emptyText, finishWith](const ServiceRenderResult &result) {
            if (result.content.isEmpty())
                self->fail(emptyText);
            else if (!page)
                self->dismiss();
            else
                finishWith(result);
        };
    }

    void finish(const ServiceRenderResult &result, const QByteArray &data, int baseline)
    {
        if (!controller || !window) {
            dismiss();
            return;
        }
        if (!controller->server()->completeSession(false, result.content, data, baseline, int(result.a),
                                                   int(result.b), sessionId)) {
            // The plug-in no longer waits for this edit: keep the equation.
            dismiss();
            window->clearExportInProgress();
            showWarningAlert(window, windowText("Export Failed"),
                             windowText("The document no longer waits for this equation."));
            return;
        }
        window->markExportDone();
        dismiss();
        window->close();
    }
};

double screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

TarvequilloHTTPServerController::TarvequilloHTTPServerController(const QString &webRoot, quint16 port,
                                                                 QObject *parent)
    : QObject(parent)
    , m_server(new TarvequilloHTTPServer(port, this))
    , m_webRoot(webRoot)
{
    m_server->setWebRoot(webRoot);
    m_server->setEditHandler([this](const QString &sessionId, const QString &equationInfo, bool display) {
        openEditorForSession(sessionId, equationInfo, display);
    });
}

TarvequilloHTTPServerController::~TarvequilloHTTPServerController()
{
    m_server->stop();
    // Inside the application's teardown nothing can take an export: close
    // without asking, from a table no handler can change underneath.
    const auto windows = std::exchange(m_sessionWindows, {});
    for (const QPointer<OfficeEquationEditorWindow> &window : windows) {
        if (!window)
            continue;
        window->markExportDone();
        window->close();
    }
}

bool TarvequilloHTTPServerController::start()
{
    return m_server->listen();
}

quint16 TarvequilloHTTPServerController::port() const
{
    return m_server->port();
}

OfficeEquationEditorWindow *TarvequilloHTTPServerController::windowForSession(const QString &sessionId) const
{
    return m_sessionWindows.value(sessionId);
}

void TarvequilloHTTPServerController::openEditorForSession(const QString &sessionId, const QString &equationInfo,
                                                           bool display)
{
    Q_UNUSED(display);
    const OvexIM::Node::Equation record = equationRecordFromInfo(equationInfo);
    auto *window = new OfficeEquationEditorWindow(nullptr, nullptr);
    window->loadOfficeEquation(record);
    const int n = int(m_sessionWindows.size());
    window->move(80 + 32 * n, 60 + 32 * n);
    m_sessionWindows.insert(sessionId, window);
    connect(window, &OfficeEquationEditorWindow::exportRequested, this,
            &TarvequilloHTTPServerController::onEditorExportRequested);
    connect(window, &QObject::destroyed, this, [this, sessionId] { onWindowDestroyed(sessionId); });
    window->show();
    window->raise();
    window->activateWindow();
}

void TarvequilloHTTPServerController::onWindowDestroyed(const QString &sessionId)
{
    if (!m_sessionWindows.contains(sessionId))
        return;
    m_sessionWindows.remove(sessionId);
    m_server->completeSession(true, {}, {}, 0, 0, 0, sessionId);
}

void TarvequilloHTTPServerController::onEditorExportRequested(OfficeEquationEditorWindow *window)
{
    const QString sessionId = m_sessionWindows.key(window);
    if (sessionId.isEmpty()) {
        window->clearExportInProgress();
        return;
    }
    m_sessionWindows.remove(sessionId);

    auto run = std::make_shared<ExportRun>();
    run->controller = this;
    run->window = window;
    run->sessionId = sessionId;
    run->overlay = TarvequilloBusyOverlay::show(window);
    QPointer<TarvequilloHTTPServerController> self(this);
    QPointer<OfficeEquationEditorWindow> guarded(window);
    run->relink = [self, guarded, sessionId] {
        if (self && guarded)
            self->m_sessionWindows.insert(sessionId, guarded);
    };
    const double scale = screenScale();
    auto onError = [run](const QString &, const QString &text) { run->fail(text); };

    auto onFailure = [run] { run->fail({}); };
    const QString prepareFailed = QStringLiteral("Failed to prepare equation data for export.");
    const QString renderFailed = QStringLiteral("Failed to render equation preview.");

    switch (window->mode()) {
    case EquationEditorMode::LaTeX: {
        EquationPreviewPanel *preview = window->latexInstantPage() ? window->latexInstantPage()->previewPanel()
                                                                   : nullptr;
        if (!preview) {
            run->cannotExport();
            return;
        }
        QPointer<EquationPreviewPanel> panel(preview);
        const QString failedText = QCoreApplication::translate("EquationPreviewPanel", "Failed to render equation preview.");
        preview->exportViewState(
            run->withViewState(
                run, panel.data(), QCoreApplication::translate("EquationPreviewPanel",
                                                         "Failed to prepare equation data for export."),
                [run, panel, scale, onError, failedText](const QByteArray &viewState) {
                    LaTeXVantirRenderClient::instance().renderContent(
                        viewState, kPng, scale,
                        run->onRendered(run, panel.data(), failedText,
                                        [run, panel](const ServiceRenderResult &result) {
                                            run->finish(result, panel->serializedEquation(),
                                                        int(std::trunc(result.baseline)));
                                        }),
                        onError, panel);
                }),
            onFailure);
        return;
    }
    case EquationEditorMode::LaTeXEngine: {
        LaTeXEnginePanel *engine = window->latexEnginePage();
        if (!engine || !engine->hasRenderedOutput()) {
            run->cannotExport();
            return;
        }
        QPointer<LaTeXEnginePanel> panel(engine);
        LaTeXEngineRenderClient::instance().renderPdfContent(
            engine->renderedOutput(), kPng, scale,
            run->onRendered(run, panel.data(), renderFailed,
                            [run, panel, scale](const ServiceRenderResult &result) {
                                // The panel's baseline is in PDF points, the
                                // picture's rows are 72 dpi times the scale.
                                const double baseline = std::max(0.0, panel->renderedBaseline()) * scale;
                                run->finish(result, panel->serializedEquationInfo(), int(std::trunc(baseline)));
                            }),
            onError, engine);
        return;
    }
    case EquationEditorMode::Visual: {
        VisualEquationEditorPanel *visual = window->visualPage();
        if (!visual || visual->isEmpty()) {
            run->cannotExport();
            return;
        }
        QPointer<VisualEquationEditorPanel> panel(visual);
        visual->exportViewState(
            run->withViewState(run, panel.data(), prepareFailed,
                               [run, panel, scale, onError, renderFailed](const QByteArray &viewState) {
                                   VisualEquationCloudClient::instance().renderViewState(
                                       viewState, kPng, scale,
                                       run->onRendered(run, panel.data(), renderFailed,
                                                       [run, panel](const ServiceRenderResult &result) {
                                                           run->finish(result, panel->equationRecordData(),
                                                                       int(std::trunc(result.baseline)));
                                                       }),
                                       onError, panel);
                               }),
            onFailure);
        return;
    }
    }
    run->cannotExport();
}
