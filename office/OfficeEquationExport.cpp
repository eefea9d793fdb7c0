/*
 * Carries one export from the busy overlay to the controller's callback or an alert. start() fills
 * a shared object that the two request callbacks capture, which keeps it alive until the picture
 * or the failure arrives. The window is held weakly and checked again at that point, since it can
 * be closed meanwhile. Failure takes the overlay down here, while success leaves that to the
 * finish callback.
 */
#include "office/OfficeEquationExport.h"

#include "export/EquationPage.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "ui/TarvequilloAlerts.h"
#include "ui/TarvequilloBusyOverlay.h"

#include <QGuiApplication>
#include <QScreen>

double officeExportScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void OfficeEquationExport::start(OfficeEquationEditorWindow *window, PictureFormat format, Texts texts, Finish finish,
                                 std::function<void()> onFail)
{
    if (!window)
        return;
    // The constructor is private, so make_shared cannot be used.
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
    // The export state is cleared and `onFail` has run before the alert appears.
    m_window->clearExportInProgress();
    if (m_onFail)
        m_onFail();
    const QString shown = text.isEmpty() ? m_texts.failed : text;
    if (!shown.isEmpty())
        showWarningAlert(m_window, m_texts.title, shown);
}

void OfficeEquationExport::requestPicture(const std::shared_ptr<OfficeEquationExport> &self)
{
    // Read when the request starts, so the picture keeps the mode it was made in even if the
    // window changes mode before it arrives.
    const EquationEditorMode mode = m_window->mode();
    EquationPictureRequest request;
    request.format = m_format;
    request.scale = officeExportScale();
    request.done = [self, mode](const EquationPagePicture &page) {
        if (!self->m_window) {
            self->dismiss();
            return;
        }
        OfficeExportPicture done;
        done.mode = mode;
        done.result = page.result;
        done.record = page.record;
        done.latex = page.latex;
        done.engineBaseline = page.baseline;
        self->m_finish(*self, done);
    };
    request.failed = [self](EquationPictureFailure failure, const QString &serviceText) {
        switch (failure) {
        case EquationPictureFailure::EmptyViewState: return self->fail(self->m_texts.prepareFailed);
        case EquationPictureFailure::ViewStateFailed: return self->fail(self->m_texts.viewStateFailed);
        case EquationPictureFailure::EmptyPicture: return self->fail(self->m_texts.renderFailed);
        case EquationPictureFailure::ServiceFailed: return self->fail(serviceText);
        case EquationPictureFailure::PageGone: return self->dismiss();
        }
    };
    EquationPage *page = m_window->currentPage();
    // A missing page and a refused request end in the same alert.
    if (!page || !page->requestPicture(request))
        fail(m_texts.cannotExport);
}
