/*
 * Turns the visual editor's requests into service URLs with a query and posts the raw bytes to
 * them. Both public operations check their input first and report bad input through the error
 * callback without building a request. What passes ends in postAuthorized, where the service token
 * joins the request and the reply becomes a render result or an error.
 */
#include "services/VisualEquationCloudClient.h"

#include <QCoreApplication>
#include <QUrlQuery>

VisualEquationCloudClient &VisualEquationCloudClient::instance()
{
    // Created on first use and not deleted, so no QObject destructor runs at static teardown, when
    // the application object may be gone.
    static auto *client = new VisualEquationCloudClient;
    return *client;
}

void VisualEquationCloudClient::renderViewState(const QByteArray &viewState, int format, double scaleFactor,
                                                std::function<void(const RenderResult &)> onSuccess,
                                                ServiceErrorCallback onError, QObject *)
{
    // The check gets onError as it stands and reports through it, so the callbacks may be moved
    // only in the call after it.
    const QString formatName = pictureFormatName(format);
    if (!checkPictureRequest(formatName, viewState, onError))
        return;
    postAuthorized(pictureRenderUrl(ServiceEndpoint::VisualViewState, formatName, scaleFactor), viewState,
                   std::move(onSuccess), std::move(onError));
}

void VisualEquationCloudClient::convertTQData(const QByteArray &tqData, int format,
                                              std::function<void(const QByteArray &)> onSuccess,
                                              ServiceErrorCallback onError, QObject *)
{
    QString formatName;
    if (format == VisualEquationOutputLatex)
        formatName = QStringLiteral("latex");
    else if (format == VisualEquationOutputOfficeMathML)
        formatName = QStringLiteral("omathml");
    // The format is judged before the data: empty data with format 0 (PNG) is reported as an
    // unsupported format, not as an empty equation.
    if (formatName.isEmpty()) {
        if (onError)
            onError(QCoreApplication::translate("QObject", "UnSupport Equation Format"),
                    QCoreApplication::translate("QObject", "Only Support LaTeX, MathML"));
        return;
    }
    if (tqData.isEmpty()) {
        if (onError)
            onError(QCoreApplication::translate("QObject", "Empty Equation"),
                    QCoreApplication::translate("QObject", "Equation is empty"));
        return;
    }
    QUrl url = serviceUrl(ServiceEndpoint::TQDataConvert, QStringLiteral("/render"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), formatName);
    url.setQuery(query);
    postAuthorized(
        url, tqData,
        [onSuccess = std::move(onSuccess)](const RenderResult &result) {
            if (onSuccess)
                onSuccess(result.content);
        },
        std::move(onError));
}

void VisualEquationCloudClient::postAuthorized(const QUrl &url, const QByteArray &body,
                                               std::function<void(const RenderResult &)> onSuccess,
                                               ServiceErrorCallback onError)
{
    // onError is copied twice: into the reply handler, and on its own for postWithServiceToken.
    // Moving it into the lambda could leave the second one empty.
    postWithServiceToken(
        this, url, body,
        [onSuccess, onError](QNetworkReply *reply) { return renderReplyHandler(reply, onSuccess, onError); },
        onError);
}
