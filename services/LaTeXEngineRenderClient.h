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
    enum Format { Png = 0, Svg = 1, Emf = 2 };
    using RenderResult = ServiceRenderResult;

    static LaTeXEngineRenderClient &instance();

    // `context` travels with the request but delivery does not depend on it.
    void renderPdfContent(const QByteArray &pdf, int format, double scaleFactor,
                          std::function<void(const RenderResult &)> onSuccess, ServiceErrorCallback onError,
                          QObject *context);

private:
    LaTeXEngineRenderClient() = default;
};
