#pragma once

#include <QString>
#include <QUrl>

// Base addresses of the services, one per service, from the "services" group
// of the settings; each defaults to the loopback stand-in (tools/servicehost).
enum class ServiceEndpoint {
    LatexViewState,
    PdfRender,
    VisualViewState,
    TQDataConvert,
    LatexParse,
    MtefParse,
    LatexRenderApi,
};

// The settings key, e.g. "latexViewStateUrl".
QString serviceSettingsKey(ServiceEndpoint endpoint);
QUrl serviceBaseUrl(ServiceEndpoint endpoint);
// The base address with `path` appended to the base's own path.
QUrl serviceUrl(ServiceEndpoint endpoint, const QString &path);

// The port the stand-in listens on unless the settings say otherwise.
inline constexpr int kServiceHostDefaultPort = 9080;
