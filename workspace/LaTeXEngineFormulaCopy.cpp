#include "workspace/LaTeXEngineFormulaCopy.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "export/CopyOperation.h"
#include "export/FormulaClipboard.h"
#include "export/PdfFirstPage.h"
#include "services/LaTeXEngineRenderClient.h"
#include "workspace/LaTeXEnginePanel.h"

void LaTeXEngineFormulaCopy::copyToClipboard(const LaTeXEnginePanel *panel, LaTeXEngineOutputFormat format,
                                             QWidget *parent)
{
    if (!panel)
        return;
    if (!panel->hasRenderedOutput()) {
        showCopyWarning(parent, panel->latexSource().trimmed().isEmpty() ? "Equation content is empty"
                                                                          : "Formula Image is empty");
        return;
    }
    const QByteArray pdf = panel->renderedOutput();
    auto op = std::make_shared<CopyOperation>(parent);
    if (format != LaTeXEngineOutputFormat::SVG && format != LaTeXEngineOutputFormat::EMF) {
        QThreadPool::globalInstance()->start([pdf, op]() mutable {
            const QByteArray png = renderPdfFirstPageToPng(pdf);
            QMetaObject::invokeMethod(
                qApp,
                // The pool thread lets go of its handle: the overlay is only ever released on the main thread.
                [png, op = std::move(op)] {
                    op->finish();
                    if (!op->parentAlive())
                        return;
                    if (png.isEmpty())
                        showCopyWarning(op->parent(), "Formula Image is empty");
                    else
                        putImageOnClipboard(png, 0, op->parent());
                },
                Qt::QueuedConnection);
        });
        return;
    }
    const int code = format == LaTeXEngineOutputFormat::SVG ? 1 : 2;
    LaTeXEngineRenderClient::instance().renderPdfContent(pdf, code, copyScreenScale(),
                                                         copyServicePicture(op, code, putImageOnClipboard),
                                                         copyServiceFailure(op), op->parent());
}
