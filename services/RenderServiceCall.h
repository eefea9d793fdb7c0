#pragma once

// What the three render clients share beyond the authorised request: the
// format names, the render query, the input checks and the render-form
// reply handler.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

#include "services/ServiceEndpoints.h"
#include "services/ServiceRenderResult.h"
#include "services/ServiceRequest.h"

class QNetworkReply;

using RenderSuccessCallback = std::function<void(const ServiceRenderResult &result)>;

// "png", "svg", "emf" for 0 to 2; empty for anything else.
QString pictureFormatName(int format);

// `scaleFactor` in at most six significant digits: 1 -> "1", 1.3333333 -> "1.33333".
QString scaleFactorText(double scaleFactor);

// "/render" on the endpoint with format, scaleFactor, baseDPI 72 and dpi 1200.
QUrl pictureRenderUrl(ServiceEndpoint endpoint, const QString &formatName, double scaleFactor);

// The checks of a picture request, format first: false after calling onError.
bool checkPictureRequest(const QString &formatName, const QByteArray &input, const ServiceErrorCallback &onError);

// The render form of the reply handler.
ServiceReplyHandler renderReplyHandler(QNetworkReply *reply, RenderSuccessCallback onSuccess,
                                       ServiceErrorCallback onError);
// The bytes form: the body alone, headers ignored.
ServiceReplyHandler bytesReplyHandler(QNetworkReply *reply, std::function<void(const QByteArray &)> onSuccess,
                                      ServiceErrorCallback onError);

// Asks for a token and runs the send step with the given reply form.
void postWithServiceToken(QObject *client, const QUrl &url, const QByteArray &body,
                          std::function<ServiceReplyHandler(QNetworkReply *)> makeHandler,
                          ServiceErrorCallback onError);
