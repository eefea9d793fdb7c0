#include "office/OfficeEquationExport.h"

#include "ui/TarvequilloAlerts.h"
#include "ui/TarvequilloBusyOverlay.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "services/LaTeXEngineRenderClient.h"
#include "services/LaTeXVantirRenderClient.h"
#include "services/VisualEquationCloudClient.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QGuiApplication>
#include <QScreen>

double officeExportScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void OfficeEquationExport::start(OfficeEquationEditorWindow *window, int format, Texts texts, Finish finish,
                                 std::function<void()> onFail)
{
    if (!window)
        return;
    std::shared_ptr<OfficeEquationExport> run(new OfficeEquationExport);
    run->m_window = window;
    run->m_format = format;
    run->m_texts = std::move(texts);
    run->m_finish = std::move(finish);
    run->m_onFail = std::move(onFail);
    run->m_overlay = TarvequilloBusyOverlay::show(window);
    run->requestPicture(run);
}

void OfficeEquationExport::dismiss()
{
    if (m_overlay)
        m_overlay->dismiss();
}

void OfficeEquationExport::fail(const QString &text)
{
    dismiss();
    if (!m_window)
        return;
    m_window->clearExportInProgress();
    if (m_onFail)
        m_onFail();
    const QString shown = text.isEmpty() ? m_texts.failed : text;
    if (!shown.isEmpty())
        showWarningAlert(m_window, m_texts.title, shown);
}

void OfficeEquationExport::requestPicture(const std::shared_ptr<OfficeEquationExport> &self)
{
    const double scale = officeExportScale();
    const EquationEditorMode mode = m_window->mode();
    auto onError = [self](const QString &, const QString &text) { self->fail(text); };

    // The picture of a page that still exists, or the failure of an empty one.
    auto picture = [self, mode](QObject *page, std::function<void(OfficeExportPicture &)> fill) {
        return [self, mode, page = QPointer<QObject>(page), fill](const ServiceRenderResult &result) {
            if (result.content.isEmpty()) {
                self->fail(self->m_texts.renderFailed);
                return;
            }
            if (!page || !self->m_window) {
                self->dismiss();
                return;
            }
            OfficeExportPicture done;
            done.mode = mode;
            done.result = result;
            fill(done);
            self->m_finish(*self, done);
        };
    };
    // The page's view state, or the failure when it has none.
    auto viewState = [self](QObject *page, std::function<void(const QByteArray &)> render) {
        return [self, page = QPointer<QObject>(page), render](const QByteArray &bytes) {
            if (bytes.isEmpty() || !page)
                self->fail(self->m_texts.prepareFailed);
            else
                render(bytes);
        };
    };
    auto viewStateFailed = [self] { self->fail(self->m_texts.viewStateFailed); };

    switch (mode) {
    case EquationEditorMode::LaTeX: {
        EquationPreviewPanel *preview = m_window->latexInstantPage() ? m_window->latexInstantPage()->previewPanel()
                                                                     : nullptr;
        if (!preview)
            break;
        QPointer<EquationPreviewPanel> panel(preview);
        const int format = m_format;
        preview->exportViewState(
            viewState(preview,
                      [panel, format, scale, onError, picture](const QByteArray &bytes) {
                          LaTeXVantirRenderClient::instance().renderContent(
                              bytes, format, scale, picture(panel, [panel](OfficeExportPicture &done) {
                                  done.record = panel->serializedEquation();
                                  done.latex = panel->latexText();
                              }),
                              onError, panel);
                      }),
            viewStateFailed);
        return;
    }
    case EquationEditorMode::LaTeXEngine: {
        LaTeXEnginePanel *engine = m_window->latexEnginePage();
        if (!engine || !engine->hasRenderedOutput())
            break;
        QPointer<LaTeXEnginePanel> panel(engine);
        LaTeXEngineRenderClient::instance().renderPdfContent(engine->renderedOutput(), m_format, scale,
                                                             picture(engine, [panel](OfficeExportPicture &done) {
                                                                 done.record = panel->serializedEquationInfo();
                                                                 done.engineBaseline = panel->renderedBaseline();
                                                             }),
                                                             onError, engine);
        return;
    }
    case EquationEditorMode::Visual: {
        VisualEquationEditorPanel *visual = m_window->visualPage();
        if (!visual || visual->isEmpty())
            break;
        QPointer<VisualEquationEditorPanel> panel(visual);
        const int format = m_format;
        visual->exportViewState(
            viewState(visual,
                      [panel, format, scale, onError, picture](const QByteArray &bytes) {
                          VisualEquationCloudClient::instance().renderViewState(
                              bytes, format, scale, picture(panel, [panel](OfficeExportPicture &done) {
                                  done.record = panel->equationRecordData();
                              }),
                              onError, panel);
                      }),
            viewStateFailed);
        return;
    }
    }
    fail(m_texts.cannotExport);
}
