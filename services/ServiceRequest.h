#pragma once

// The one way the token-authorised clients call a service: a token, a POST
// with an "Authorization" header, a watchdog, error bodies turned into a
// title and a text, and exactly one delivery on the main thread.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;

using ServiceErrorCallback = std::function<void(const QString &title, const QString &text)>;
using ServiceTokenCallback = std::function<void(const QString &tokenType, const QString &token)>;

// How a request ended, as the reply handler sees it.
enum class ServiceReplyEnd {
    Finished,  // the reply finished on its own (with or without an error)
    TimedOut,  // either time limit cancelled it
    TooLarge,  // the body passed the size limit and was cut off
};

using ServiceReplyHandler = std::function<void(ServiceReplyEnd end)>;

// Forwards to the process-wide access-token source.
void requestServiceToken(ServiceTokenCallback onToken, ServiceErrorCallback onFailure);

// The send step: posts `body` to `url` with the token and hands the reply to
// watchServiceReply. `makeHandler` receives the reply and returns its handler.
// A token that may not travel to `url` fails at once and nothing is sent.
void sendAuthorizedServiceRequest(QObject *client, const QUrl &url, const QByteArray &body,
                                  const QString &tokenType, const QString &token,
                                  const std::function<ServiceReplyHandler(QNetworkReply *)> &makeHandler,
                                  const ServiceErrorCallback &onError);

// Arms the watchdog, the size limit and the finish watcher of one request; the
// first of them delivers, then the reply and the manager are released.
void watchServiceReply(QObject *client, QNetworkReply *reply, QNetworkAccessManager *manager,
                       ServiceReplyHandler handler);

// Fills title and text from an error body {"error": ..., "message": ...},
// keeping "Unknown Error" / "Please try again" for what the body lacks.
void parseServiceErrorReply(const QByteArray &body, QString &title, QString &text);

// The common reply handling: a failure goes to onError with its title and
// text; status 200 with a non-empty body goes to onBody.
void handleServiceReply(QNetworkReply *reply, ServiceReplyEnd end,
                        const std::function<void(const QByteArray &body, QNetworkReply *reply)> &onBody,
                        const ServiceErrorCallback &onError);

// False (with the text for the user) when the token may not be sent to `url`:
// only HTTPS, or plain HTTP to this computer, and never with a line break.
bool serviceTokenMayTravel(const QUrl &url, const QString &tokenType, const QString &token, QString &text);

// Loopback is shared by every local user, so a service on this computer may
// be another user's. For a loopback `url` true only when the listener that
// takes a connect to its address and port (127.0.0.1 for "localhost", to
// which `url` is changed) runs under our user id; a listener of another user
// and no listener at all are refused. Other hosts pass. Asked just before
// anything is sent; false with the text for the user.
bool serviceListenerIsOurs(QUrl &url, QString &text);

// Configures a request the way every service request goes out: no redirects
// followed, the transfer limit set.
void prepareServiceRequestLimits(QNetworkRequest &request, int transferTimeoutMs);

// Limits, shortened by tests.
int serviceWatchdogMs();
int serviceTransferTimeoutMs();
qint64 serviceReplyBodyLimit();
void setServiceLimitsForTesting(int watchdogMs, int transferTimeoutMs, qint64 bodyLimit);
void resetServiceLimits();

// Arms a size watch on a reply that the caller does not run through
// watchServiceReply: past the limit it sets the flag and aborts the reply.
void watchServiceReplySize(QObject *context, QNetworkReply *reply, std::shared_ptr<bool> tooLarge);
