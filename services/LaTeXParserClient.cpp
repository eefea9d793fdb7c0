/*
 * Posts LaTeX bytes to the parse endpoint through the shared token step and returns the reply body
 * unchanged, refusing empty input first.
 */
#include "services/LaTeXParserClient.h"

#include <QCoreApplication>

LaTeXParserClient &LaTeXParserClient::instance()
{
    static auto *client = new LaTeXParserClient;
    return *client;
}

void LaTeXParserClient::parse(const QByteArray &latex, std::function<void(const QByteArray &)> onSuccess,
                              ServiceErrorCallback onError)
{
    // Empty input is reported before parse() returns, so a caller must be ready for onError during
    // the call itself.
    if (latex.isEmpty()) {
        if (onError)
            onError(QCoreApplication::translate("QObject", "Empty Content"),
                    QCoreApplication::translate("QObject", "LaTeX content is empty"));
        return;
    }
    postWithAuth(serviceUrl(ServiceEndpoint::LatexParse, QStringLiteral("/render")), latex, std::move(onSuccess),
                 std::move(onError));
}

void LaTeXParserClient::postWithAuth(const QUrl &url, const QByteArray &body,
                                     std::function<void(const QByteArray &)> onSuccess, ServiceErrorCallback onError)
{
    // onError goes in twice: the reply handler uses one copy, the token and send steps the other.
    postWithServiceToken(
        this, url, body,
        [onSuccess, onError](QNetworkReply *reply) { return bytesReplyHandler(reply, onSuccess, onError); },
        onError);
}
