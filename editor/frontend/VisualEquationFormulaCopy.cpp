/*
 * Sends the equation to the clipboard along one of two routes picked by the format code. Codes 0
 * to 2 export the view state and have it rendered as a picture; 3 and 4 export the document and
 * have it converted. One shared CopyOperation travels through the callbacks of either route and
 * holds the parent widget for messages.
 */
#include "editor/frontend/VisualEquationFormulaCopy.h"

#include "export/CopyOperation.h"
#include "export/FormulaClipboard.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "services/VisualEquationCloudClient.h"

namespace {

using Op = std::shared_ptr<CopyOperation>;

void renderViewStateAndCopy(VisualEquationEditorPanel *panel, int format, const QByteArray &viewState, const Op &op)
{
    // copyPicture gets a render function instead of a picture and passes in the code to render, so
    // the lambda uses that code and not format. The view state is captured by value because this
    // call may return before it is used.
    copyPicture(op, format, [viewState, panel](int code, auto done, auto failed) {
        VisualEquationCloudClient::instance().renderViewState(viewState, code, copyScreenScale(), std::move(done),
                                                              std::move(failed), panel);
    });
}

void convertTQDataAndCopy(VisualEquationEditorPanel *panel, int format, const QByteArray &document, const Op &op)
{
    VisualEquationCloudClient::instance().convertTQData(
        document, format,
        [op, format](const QByteArray &bytes) {
            // Finished first, so the operation also ends when the parent is gone; after that the
            // parent is used only if it is still alive.
            op->finish();
            if (!op->parentAlive())
                return;
            if (bytes.isEmpty())
                showCopyWarning(op->parent(), "Unknown Error");
            else
                putFormulaOnClipboard(bytes, format, op->parent());
        },
        copyServiceFailure(op), panel);
}

} // namespace

void VisualEquationFormulaCopy::copyToClipboard(VisualEquationEditorPanel *panel, VisualEquationOutputFormat format,
                                                QWidget *parent)
{
    if (!panel)
        return;
    if (panel->isEmpty()) {
        showCopyWarning(parent, "Equation content is empty");
        return;
    }
    // Created after the early checks, so they have nothing to finish. From here on each path must
    // finish the operation or hand it to a callback.
    auto op = std::make_shared<CopyOperation>(parent);
    const int code = format;
    if (code >= 0 && code <= 2) {
        panel->exportViewState(
            [panel, code, op](const QByteArray &viewState) {
                if (viewState.isEmpty()) {
                    op->finish();
                    if (op->parentAlive())
                        showCopyWarning(op->parent(), "Formula Image is empty");
                    return;
                }
                renderViewStateAndCopy(panel, code, viewState, op);
            },
            copyExportFailure(op));
        return;
    }
    if (code == 3 || code == 4) {
        const QByteArray document = panel->exportDocument();
        if (document.isEmpty()) {
            op->finish();
            showCopyWarning(parent, "Equation content is empty");
            return;
        }
        convertTQDataAndCopy(panel, code, document, op);
        return;
    }
    // A code outside 0 to 4 ends the operation without a message.
    op->finish();
}
