/*
 * Posts MTEF bytes to the parse endpoint, with the wanted output form in the URL's query, and
 * returns the reply body unchanged through the shared token step.
 */
#include "services/MTEFParserClient.h"

#include <QCoreApplication>
#include <QUrlQuery>

MTEFParserClient &MTEFParserClient::instance()
{
    static auto *client = new MTEFParserClient;
    return *client;
}

void MTEFParserClient::parse(const QByteArray &mtef, bool toTQData, std::function<void(const QByteArray &)> onSuccess,
                             ServiceErrorCallback onError)
{
    // Empty input calls onError before parse() returns, and no token is requested.
    if (mtef.isEmpty()) {
        if (onError)
            onError(QCoreApplication::translate("QObject", "Empty Content"),
                    QCoreApplication::translate("QObject", "MTEF content is empty"));
        return;
    }
    QUrl url = serviceUrl(ServiceEndpoint::MtefParse, QStringLiteral("/render"));
    QUrlQuery query;
    // The service learns the output form only from this item: true asks for format=tqdata, false
    // for format=latex. The body is the same either way.
    query.addQueryItem(QStringLiteral("format"), toTQData ? QStringLiteral("tqdata") : QStringLiteral("latex"));
    url.setQuery(query);
    postWithAuth(url, mtef, std::move(onSuccess), std::move(onError));
}

void MTEFParserClient::postWithAuth(const QUrl &url, const QByteArray &body,
                                    std::function<void(const QByteArray &)> onSuccess, ServiceErrorCallback onError)
{
    postWithServiceToken(
        this, url, body,
        [onSuccess, onError](QNetworkReply *reply) { return bytesReplyHandler(reply, onSuccess, onError); },
        onError);
}
