/*
 * Answers a request to copy a formula image with a warning and leaves the clipboard alone. The
 * panel's state picks one of three messages: empty equation, no image, or copying not available.
 */
#include "app/export/LatexInstantFormulaCopy.h"

#include "app/widgets/TarvequilloAlerts.h"
#include "workspace/EquationPreviewPanel.h"

#include <QCoreApplication>

// Stand-in until the image rendering service client lands: it tells the user
// why nothing was copied.
void LatexInstantFormulaCopy::copyToClipboard(const EquationPreviewPanel *panel, LatexInstantOutputFormat,
                                              QWidget *parent)
{
    // Without a panel the call ends silently, with no alert.
    if (!panel)
        return;
    const QString title = QCoreApplication::translate("LatexInstantFormulaCopy", "Tarvequillo");
    if (!panel->hasRenderableContent()) {
        // Source made only of whitespace counts as empty; other source without an image gets the
        // second message.
        showWarningAlert(parent, title,
                         panel->latexText().trimmed().isEmpty()
                             ? QCoreApplication::translate("LatexInstantFormulaCopy", "Equation content is empty")
                             : QCoreApplication::translate("LatexInstantFormulaCopy", "Formula Image is empty"));
        return;
    }
    showWarningAlert(parent, title,
                     QCoreApplication::translate("LatexInstantFormulaCopy", "Copying formula images is not available yet."));
}
