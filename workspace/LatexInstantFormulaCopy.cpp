/*
 * Turns the preview's current formula into a clipboard picture in two asynchronous steps. The
 * panel first exports its view state, then renderContent turns those bytes into the requested
 * format, and copyPicture drives that second step. One CopyOperation is shared by the success and
 * failure callbacks, which keep it alive until the work ends.
 */
#include "workspace/LatexInstantFormulaCopy.h"

#include "export/CopyOperation.h"
#include "export/FormulaClipboard.h"
#include "services/LaTeXVantirRenderClient.h"
#include "workspace/EquationPreviewPanel.h"

void LatexInstantFormulaCopy::copyToClipboard(const EquationPreviewPanel *panel, PictureFormat format, QWidget *parent)
{
    if (!panel)
        return;
    if (!panel->hasRenderableContent()) {
        showCopyWarning(parent, panel->latexText().trimmed().isEmpty() ? "Equation content is empty"
                                                                        : "Formula Image is empty");
        return;
    }
    const int code = static_cast<int>(format);
    auto op = std::make_shared<CopyOperation>(parent);
    panel->exportViewState(
        [op, code](const QByteArray &viewState) {
            // The parent may have been destroyed while the export ran. The operation still has to
            // be finished, but there is no widget left to show a warning on.
            if (!op->parentAlive()) {
                op->finish();
                return;
            }
            if (viewState.isEmpty()) {
                op->finish();
                showCopyWarning(op->parent(), "Formula Image is empty");
                return;
            }
            copyPicture(op, code, [viewState, parent = op->parent()](int format, auto done, auto failed) {
                LaTeXVantirRenderClient::instance().renderContent(viewState, format, copyScreenScale(), std::move(done),
                                                                  std::move(failed), parent);
            });
        },
        copyExportFailure(op));
}
