#pragma once

#include <QByteArray>
#include <QObject>

#include "services/RenderServiceCall.h"

// Turns the PDF that the LaTeX engine mode compiled into PNG, SVG or EMF
// through the PDF rendering service. Main thread only.
class LaTeXEngineRenderClient : public QObject
{
    Q_OBJECT
public:
    using RenderResult = ServiceRenderResult;

    static LaTeXEngineRenderClient &instance();

    // `format` is 0 PNG, 1 SVG or 2 EMF (the callers' PictureFormat). `context`
    // travels with the request but delivery does not depend on it.
    void renderPdfContent(const QByteArray &pdf, int format, double scaleFactor,
                          std::function<void(const RenderResult &)> onSuccess, ServiceErrorCallback onError,
                          QObject *context);

private:
    LaTeXEngineRenderClient() = default;
};
