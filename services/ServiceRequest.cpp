/*
 * Posts a request with an access token to a service and reports how it ended. Two checks come
 * first: the URL must be one the token may go to, and a loopback listener must belong to this
 * user; between them ensureServiceHost can start the local program. Then a watchdog, a body size
 * limit and the reply's own finish race each other, and the first one is passed to the caller's
 * handler. handleServiceReply turns that ending into a body or an error title and text.
 */
#include "services/ServiceRequest.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>

#include <unistd.h>

#include <memory>

#include "platform/LoopbackSocketOwner.h"
#include "services/AccessTokenSource.h"
#include "services/ServiceHostLauncher.h"

namespace {

constexpr int kDefaultTimeLimitMs = 30000;
constexpr qint64 kDefaultBodyLimit = 64ll * 1024 * 1024;

int g_watchdogMs = kDefaultTimeLimitMs;
int g_transferMs = kDefaultTimeLimitMs;
qint64 g_bodyLimit = kDefaultBodyLimit;

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

int serviceWatchdogMs() { return g_watchdogMs; }
int serviceTransferTimeoutMs() { return g_transferMs; }
qint64 serviceReplyBodyLimit() { return g_bodyLimit; }

void setServiceLimitsForTesting(int watchdogMs, int transferTimeoutMs, qint64 bodyLimit)
{
    g_watchdogMs = watchdogMs;
    g_transferMs = transferTimeoutMs;
    g_bodyLimit = bodyLimit;
}

void resetServiceLimits()
{
    setServiceLimitsForTesting(kDefaultTimeLimitMs, kDefaultTimeLimitMs, kDefaultBodyLimit);
}

void requestServiceToken(ServiceTokenCallback onToken, ServiceErrorCallback onFailure)
{
    AccessTokenSource::instance().requestToken(std::move(onToken), std::move(onFailure));
}

bool serviceTokenMayTravel(const QUrl &url, const QString &tokenType, const QString &token, QString &text)
{
    auto hasLineBreak = [](const QString &s) {
        return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
    };
    // A CR or LF would end the Authorization header early and turn the rest into further header
    // lines.
    if (hasLineBreak(tokenType) || hasLineBreak(token)) {
        text = tr("The access token is malformed");
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") && !url.host().isEmpty())
        return true;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return true;
    text = tr("The access token is only sent over HTTPS or to this computer");
    return false;
}

bool serviceListenerIsOurs(QUrl &url, QString &text)
{
    if (!isLoopbackHost(url.host()))
        return true;
    // "localhost" could also resolve to ::1, where a different listener may sit; fixing the
    // address makes the one checked the one connected to.
    if (url.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost(QStringLiteral("127.0.0.1"));
    // Without an explicit port the scheme decides: https gives 443, anything else 80. Port 0 is
    // not looked up and counts as no listener.
    const int port = url.port(url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    const auto owner = port > 0 && port <= 0xFFFF
                           ? LoopbackSocketOwner::listenerUid(quint16(port), QHostAddress(url.host()))
                           : std::nullopt;
    if (owner == ::getuid())
        return true;
    // A port nothing listens on now may be another user's by the time we
    // connect, so an unknown owner is refused as well.
    if (owner)
        text =
            tr("The service at %1 does not run under your user account; nothing was sent to it.").arg(url.authority());
    else
        text = tr("The service at %1 is not running; nothing was sent to it.").arg(url.authority());
    return false;
}

void prepareServiceRequestLimits(QNetworkRequest &request, int transferTimeoutMs)
{
    // A redirect could carry the token to another host: a 3xx is an answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
}

void watchServiceReplySize(QObject *context, QNetworkReply *reply, std::shared_ptr<bool> tooLarge)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, context, [reply, tooLarge](qint64 received, qint64) {
        // The flag goes up before abort(), because abort() emits finished at once and the finished
        // handler reads the flag. A body of exactly the limit passes: 67108864 bytes by default,
        // one more is cut off.
        if (received > g_bodyLimit && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
}

void sendAuthorizedServiceRequest(QObject *client, const QUrl &url, const QByteArray &body,
                                  const QString &tokenType, const QString &token,
                                  const std::function<ServiceReplyHandler(QNetworkReply *)> &makeHandler,
                                  const ServiceErrorCallback &onError)
{
    QString refusal;
    // Checked before the local program is started, so a refused token starts nothing.
    if (!serviceTokenMayTravel(url, tokenType, token, refusal)) {
        if (onError)
            onError(tr("Network Error"), refusal);
        return;
    }
    ensureServiceHost(client, url, [client, url, body, tokenType, token, makeHandler, onError] {
        QUrl target = url;
        QString stranger;
        // Ownership is checked here rather than earlier because the listener may only just have
        // been started; `target` is changed to the checked address.
        if (!serviceListenerIsOurs(target, stranger)) {
            if (onError)
                onError(tr("Network Error"), stranger);
            return;
        }
        QNetworkRequest request(target);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        request.setRawHeader("Authorization", QStringLiteral("%1 %2").arg(tokenType, token).toUtf8());
        prepareServiceRequestLimits(request, g_transferMs);
        auto *manager = new QNetworkAccessManager(client);
        QNetworkReply *reply = manager->post(request, body);
        watchServiceReply(client, reply, manager, makeHandler(reply));
    });
}

// All three endings meet in `deliver`, whose shared `handled` flag lets just the first through.
// The connections use `client` as context and the timer is its child, so once `client` is
// destroyed the handler is no longer called.
void watchServiceReply(QObject *client, QNetworkReply *reply, QNetworkAccessManager *manager,
                       ServiceReplyHandler handler)
{
    struct State
    {
        bool handled = false;
        bool watchdogFired = false;
    };
    auto state = std::make_shared<State>();
    auto tooLarge = std::make_shared<bool>(false);
    auto *timer = new QTimer(client);
    timer->setSingleShot(true);

    auto deliver = [state, timer, reply, manager, handler](ServiceReplyEnd end) {
        if (state->handled)
            return;
        state->handled = true;
        timer->stop();
        timer->deleteLater();
        if (handler)
            handler(end);
        // Deletion is deferred because `deliver` can be running inside a signal of this very
        // reply.
        reply->deleteLater();
        manager->deleteLater();
    };

    QObject::connect(timer, &QTimer::timeout, client, [state, reply, deliver] {
        // abort() runs the finished handler before it returns, which sees this flag and delivers
        // TimedOut; the call after it then matters only for a reply that had already stopped.
        state->watchdogFired = true;
        if (reply->isRunning())
            reply->abort();
        deliver(ServiceReplyEnd::TimedOut);
    });
    watchServiceReplySize(client, reply, tooLarge);
    QObject::connect(reply, &QNetworkReply::finished, client, [state, tooLarge, reply, deliver] {
        // An abort finishes the reply at once, as a cancel: say why it was cancelled.
        if (*tooLarge)
            deliver(ServiceReplyEnd::TooLarge);
        else if (state->watchdogFired || reply->error() == QNetworkReply::OperationCanceledError)
            deliver(ServiceReplyEnd::TimedOut);
        else
            deliver(ServiceReplyEnd::Finished);
    });
    // This bounds the whole exchange, while the transfer limit only ends a silent stretch: a reply
    // bringing a byte every 10 s would pass a 30 s transfer limit, but the watchdog stops it at 30
    // s.
    timer->start(g_watchdogMs);
}

void parseServiceErrorReply(const QByteArray &body, QString &title, QString &text)
{
    title = tr("Unknown Error");
    text = tr("Please try again");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject object = doc.object();
    // toString() gives an empty string for a missing or non-string value, so {"error": 5} keeps
    // the default title.
    const QString errorText = object.value(QStringLiteral("error")).toString();
    const QString message = object.value(QStringLiteral("message")).toString();
    if (!errorText.isEmpty())
        title = errorText;
    if (!message.isEmpty())
        text = message;
}

void handleServiceReply(QNetworkReply *reply, ServiceReplyEnd end,
                        const std::function<void(const QByteArray &, QNetworkReply *)> &onBody,
                        const ServiceErrorCallback &onError)
{
    auto fail = [&onError](const QString &title, const QString &text) {
        if (onError)
            onError(title, text);
    };
    if (end == ServiceReplyEnd::TimedOut) {
        fail(tr("Network Error"), tr("Request timed out. Please check your network connection."));
        return;
    }
    if (end == ServiceReplyEnd::TooLarge) {
        fail(tr("Network Error"), tr("The service's reply is too large."));
        return;
    }
    const QByteArray body = reply->readAll();
    QString title;
    QString text;
    if (reply->error() != QNetworkReply::NoError) {
        parseServiceErrorReply(body, title, text);
        // The default text is taken to mean that the body told nothing, so Qt's own description of
        // the error replaces it.
        if (text == tr("Please try again") && !reply->errorString().isEmpty())
            text = reply->errorString();
        fail(title, text);
        return;
    }
    // Replies without a Qt error still fail unless they are 200 with content: a 302, which is not
    // followed, or an empty 200 ends in the error path below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200 && !body.isEmpty()) {
        if (onBody)
            onBody(body, reply);
        return;
    }
    parseServiceErrorReply(body, title, text);
    fail(title, text);
}
