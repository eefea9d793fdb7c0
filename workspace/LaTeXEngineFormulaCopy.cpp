#include "workspace/LaTeXEngineFormulaCopy.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "export/CopyOperation.h"
#include "export/FormulaClipboard.h"
#include "export/PdfFirstPage.h"
#include "services/LaTeXEngineRenderClient.h"
#include "workspace/LaTeXEnginePanel.h"

void LaTeXEngineFormulaCopy::copyToClipboard(const LaTeXEnginePanel *panel, PictureFormat format, QWidget *parent)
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
    const int code = static_cast<int>(format);
    // The PNG is drawn here from the PDF, on the pool; SVG and EMF come from the service.
    copyPicture(op, code, [pdf, parent = op->parent()](int wanted, auto done, auto failed) {
        if (wanted != 0) {
            LaTeXEngineRenderClient::instance().renderPdfContent(pdf, wanted, copyScreenScale(), std::move(done),
                                                                 std::move(failed), parent);
            return;
        }
        QThreadPool::globalInstance()->start([pdf, scale = copyScreenScale(), done = std::move(done)]() mutable {
            ServiceRenderResult result;
            result.content = renderPdfFirstPageForPrint(pdf, scale);
            // The answer, and the callbacks with it, only ever go on the main thread.
            QMetaObject::invokeMethod(
                qApp, [result, done = std::move(done)] { done(result); }, Qt::QueuedConnection);
        });
    });
}
