/*
 * Holds the steps the service clients have in common. A picture request has its format code turned
 * into a name, is checked, and gets a URL with the render query; the post step then obtains a
 * token and sends the body. The client supplies a factory that makes the reply handler, which
 * delivers either a picture result or the plain body.
 */
#include "services/RenderServiceCall.h"

#include <QCoreApplication>
#include <QUrlQuery>

QString pictureFormatName(int format)
{
    switch (format) {
    case 0: return QStringLiteral("png");
    case 1: return QStringLiteral("svg");
    case 2: return QStringLiteral("emf");
    // The empty name is the mark of an unsupported format that checkPictureRequest() looks for.
    default: return {};
    }
}

QString scaleFactorText(double scaleFactor)
{
    // The 'g' form drops trailing zeros and switches to an exponent for large values: 2.50 gives
    // "2.5", 1234567 gives "1.23457e+06".
    return QString::number(scaleFactor, 'g', 6);
}

QUrl pictureRenderUrl(ServiceEndpoint endpoint, const QString &formatName, double scaleFactor)
{
    QUrl url = serviceUrl(endpoint, QStringLiteral("/render"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), formatName);
    query.addQueryItem(QStringLiteral("scaleFactor"), scaleFactorText(scaleFactor));
    query.addQueryItem(QStringLiteral("baseDPI"), QStringLiteral("72"));
    query.addQueryItem(QStringLiteral("dpi"), QStringLiteral("1200"));
    // This replaces any query that the configured base address carried; only its path and host
    // part survive.
    url.setQuery(query);
    return url;
}

bool checkPictureRequest(const QString &formatName, const QByteArray &input, const ServiceErrorCallback &onError)
{
    // With both a bad format and empty input, only the format error is reported, so onError runs
    // once.
    if (formatName.isEmpty()) {
        if (onError)
            onError(QCoreApplication::translate("QObject", "UnSupport Equation Format"),
                    QCoreApplication::translate("QObject", "Only Support PNG, SVG, EMF"));
        return false;
    }
    if (input.isEmpty()) {
        if (onError)
            onError(QCoreApplication::translate("QObject", "Empty Equation"),
                    QCoreApplication::translate("QObject", "Equation is empty"));
        return false;
    }
    return true;
}

ServiceReplyHandler renderReplyHandler(QNetworkReply *reply, RenderSuccessCallback onSuccess,
                                       ServiceErrorCallback onError)
{
    return [reply, onSuccess = std::move(onSuccess), onError = std::move(onError)](ServiceReplyEnd end) {
        // The inner lambda refers to this handler's own onSuccess, so it must run while the
        // handler still exists. An empty onSuccess is allowed and drops the result.
        handleServiceReply(
            reply, end,
            [&onSuccess](const QByteArray &body, QNetworkReply *r) {
                if (onSuccess)
                    onSuccess(renderResultFromReply(body, r));
            },
            onError);
    };
}

ServiceReplyHandler bytesReplyHandler(QNetworkReply *reply, std::function<void(const QByteArray &)> onSuccess,
                                      ServiceErrorCallback onError)
{
    return [reply, onSuccess = std::move(onSuccess), onError = std::move(onError)](ServiceReplyEnd end) {
        handleServiceReply(
            reply, end,
            [&onSuccess](const QByteArray &body, QNetworkReply *) {
                if (onSuccess)
                    onSuccess(body);
            },
            onError);
    };
}

void postWithServiceToken(QObject *client, const QUrl &url, const QByteArray &body,
                          std::function<ServiceReplyHandler(QNetworkReply *)> makeHandler,
                          ServiceErrorCallback onError)
{
    // A factory is passed instead of a finished handler because a handler needs the reply, which
    // exists only after the send step has posted. The client pointer is held bare and must outlive
    // the wait for the token.
    requestServiceToken(
        [client, url, body, makeHandler = std::move(makeHandler), onError](const QString &tokenType,
                                                                         const QString &token) {
            sendAuthorizedServiceRequest(client, url, body, tokenType, token, makeHandler, onError);
        },
        onError);
}
