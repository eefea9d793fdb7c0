// The engine page's picture: the PDF of its last compile, drawn by the PDF
// rendering service.
#include "workspace/LaTeXEnginePanel.h"

#include "services/LaTeXEngineRenderClient.h"

#include <QPointer>

// Hands the last compiled PDF to the rendering service and returns true once that is done; the
// outcome is reported through the two step callbacks. Without a compiled result it returns false
// and sets up neither.
bool LaTeXEnginePanel::requestPicture(const EquationPictureRequest &request)
{
    if (!hasRenderedOutput())
        return false;
    QPointer<LaTeXEnginePanel> panel(this);
    LaTeXEngineRenderClient::instance().renderPdfContent(
        renderedOutput(), static_cast<int>(request.format), request.scale,
        EquationPictureSteps::onPicture(this, request,
                                        [panel](EquationPagePicture &picture) {
                                            // The service is given only the PDF bytes, so the
                                            // record and baseline are filled in from the panel.
                                            picture.record = panel->serializedEquationInfo();
                                            picture.baseline = panel->renderedBaseline();
                                        }),
        EquationPictureSteps::onServiceFailed(request), this);
    return true;
}
