/*
 * Shows an alert in place of copying: the clipboard stays untouched, the format is ignored, and a
 * null panel returns without a message.
 */
#include "app/window/LaTeXEngineFormulaCopy.h"

#include "app/widgets/TarvequilloAlerts.h"

#include <QCoreApplication>

namespace LaTeXEngineFormulaCopy {

void copyToClipboard(const LaTeXEnginePanel *panel, LaTeXEngineOutputFormat, QWidget *parent)
{
    if (!panel)
        return;
    showInfoAlert(parent, QStringLiteral("Tarvequillo"),
                  QCoreApplication::translate("LaTeXEngineFormulaCopy", "Copying the compiled formula is not available yet."));
}

} // namespace LaTeXEngineFormulaCopy
