// The visual page's picture: its view state, drawn by the visual editor's
// rendering service.
#include "editor/frontend/VisualEquationEditorPanel.h"

#include "services/VisualEquationCloudClient.h"

#include <QPointer>

bool VisualEquationEditorPanel::requestPicture(const EquationPictureRequest &request)
{
    // False means that nothing was started, so none of the request's callbacks will run.
    if (isEmpty())
        return false;
    QPointer<VisualEquationEditorPanel> panel(this);
    // Runs only when the view state has arrived, so it holds the request by value and the panel
    // through a guarded pointer that turns null when the panel is destroyed.
    const auto render = [panel, request](const QByteArray &bytes) {
        VisualEquationCloudClient::instance().renderViewState(
            bytes, static_cast<int>(request.format), request.scale,
            EquationPictureSteps::onPicture(
                panel, request,
                [panel](EquationPagePicture &picture) { picture.record = panel->equationRecordData(); }),
            EquationPictureSteps::onServiceFailed(request), panel);
    };
    exportViewState(EquationPictureSteps::onViewState(this, request, render),
                    EquationPictureSteps::onViewStateFailed(request));
    // True says only that the work has begun; the outcome comes through the request's steps.
    return true;
}
