#pragma once

#include <QByteArray>
#include <QObject>

#include "services/VisualEquationOutputFormat.h"
#include "services/RenderServiceCall.h"

// The visual editor's services: its view state to PNG, SVG or EMF, and its
// native equation data to LaTeX or Office MathML. Main thread only.
class VisualEquationCloudClient : public QObject
{
    Q_OBJECT
public:
    using RenderResult = ServiceRenderResult;

    static VisualEquationCloudClient &instance();

    // `context` travels with the request but delivery does not depend on it.
    void renderViewState(const QByteArray &viewState, int format, double scaleFactor,
                         std::function<void(const RenderResult &)> onSuccess, ServiceErrorCallback onError,
                         QObject *context);
    // Format LaTeX or Office MathML; onSuccess receives the body only.
    void convertTQData(const QByteArray &tqData, int format, std::function<void(const QByteArray &)> onSuccess,
                       ServiceErrorCallback onError, QObject *context);

private:
    VisualEquationCloudClient() = default;
    void postAuthorized(const QUrl &url, const QByteArray &body, std::function<void(const RenderResult &)> onSuccess,
                        ServiceErrorCallback onError);
};
