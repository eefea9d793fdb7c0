#pragma once

#include <QByteArray>
#include <QObject>

#include "services/RenderServiceCall.h"

// Turns the LaTeX preview's view state into PNG, SVG or EMF through the
// LaTeX view-state rendering service. Main thread only.
class LaTeXVantirRenderClient : public QObject
{
    Q_OBJECT
public:
    using RenderResult = ServiceRenderResult;

    static LaTeXVantirRenderClient &instance();

    // `format` is 0 PNG, 1 SVG or 2 EMF (the callers' PictureFormat). `context`
    // travels with the request but delivery does not depend on it.
    void renderContent(const QByteArray &content, int format, double scaleFactor,
                       std::function<void(const RenderResult &)> onSuccess, ServiceErrorCallback onError,
                       QObject *context);

private:
    LaTeXVantirRenderClient() = default;
    void renderWithToken(const QByteArray &content, const QString &formatName, double scaleFactor,
                         const QString &tokenType, const QString &token,
                         std::function<void(const RenderResult &)> onSuccess, ServiceErrorCallback onError);
};
