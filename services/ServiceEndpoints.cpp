/*
 * Works out where each service is reached: an endpoint's name gives both its settings key and its
 * default path, and a request path is then appended to the configured or default base.
 */
#include "services/ServiceEndpoints.h"

#include <QSettings>

namespace {

QString endpointName(ServiceEndpoint endpoint)
{
    switch (endpoint) {
    case ServiceEndpoint::LatexViewState: return QStringLiteral("latexViewState");
    case ServiceEndpoint::PdfRender: return QStringLiteral("pdfRender");
    case ServiceEndpoint::VisualViewState: return QStringLiteral("visualViewState");
    case ServiceEndpoint::TQDataConvert: return QStringLiteral("tqdataConvert");
    case ServiceEndpoint::LatexParse: return QStringLiteral("latexParse");
    case ServiceEndpoint::MtefParse: return QStringLiteral("mtefParse");
    case ServiceEndpoint::LatexRenderApi: return QStringLiteral("latexRenderApi");
    }
    return {};
}

} // namespace

QString serviceSettingsKey(ServiceEndpoint endpoint)
{
    return endpointName(endpoint) + QStringLiteral("Url");
}

QUrl serviceBaseUrl(ServiceEndpoint endpoint)
{
    const QString fallback =
        QStringLiteral("http://127.0.0.1:%1/%2").arg(kServiceHostDefaultPort).arg(endpointName(endpoint));
    QSettings settings;
    const QString value =
        settings.value(QStringLiteral("services/") + serviceSettingsKey(endpoint), fallback).toString().trimmed();
    // A setting that is blank after trimming counts as not set.
    return QUrl(value.isEmpty() ? fallback : value);
}

QUrl serviceUrl(ServiceEndpoint endpoint, const QString &path)
{
    QUrl url = serviceBaseUrl(endpoint);
    QString basePath = url.path();
    // Trailing slashes go first, so "/pdfRender/" and "/render" join as "/pdfRender/render". The
    // given path must bring its own leading slash.
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}
