/*
 * Compiles one equation per render() call on the remote API. The request becomes a JSON document,
 * a service host is made ready for the address, and the document is posted. Once the reply
 * finishes, its size flag, network error, JSON body and HTTP status are judged in that order, and
 * the outcome leaves through one of three signals: PDF with baseline, syntax error lines, or a
 * failure text. Two flags shared between the timer, the size watcher and the finish handler tell
 * why a reply was cut short.
 */
#include "services/LaTeXRemoteRenderClient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cmath>
#include <memory>

#include "services/ServiceEndpoints.h"
#include "services/ServiceHostLauncher.h"
#include "services/ServiceRequest.h"

namespace {

constexpr int kDefaultTimeLimitMs = 120000;
// Shared by all clients and read when a request is posted, so a change affects later posts and not
// a timer already running.
int g_timeLimitMs = kDefaultTimeLimitMs;

// Seconds shown to the user: the real limit, whatever a test set.
constexpr int kTimeLimitSeconds = kDefaultTimeLimitMs / 1000;

} // namespace

LaTeXRemoteRenderClient::LaTeXRemoteRenderClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // The slot spells its parameter type through the RenderRequest alias, so that spelling is
    // registered as well; a queued call that looks the type up by name needs it to copy the
    // argument.
    qRegisterMetaType<RemoteRenderRequest>("LaTeXRemoteRenderClient::RenderRequest");
}

QString LaTeXRemoteRenderClient::engineName(int engineType)
{
    switch (engineType) {
    case 1:
        return QStringLiteral("pdflatex");
    case 3:
        return QStringLiteral("lualatex:");
    default:
        return QStringLiteral("xelatex");
    }
}

QString LaTeXRemoteRenderClient::modeName(int mode)
{
    switch (mode) {
    case 2:
        return QStringLiteral("inline");
    case 3:
        return QStringLiteral("text");
    case 4:
        return QStringLiteral("eqnarray");
    case 5:
        return QStringLiteral("align");
    default:
        return QStringLiteral("display");
    }
}

void LaTeXRemoteRenderClient::setTimeLimitForTesting(int ms)
{
    // Zero or a negative value brings back the default of 120000 ms.
    g_timeLimitMs = ms > 0 ? ms : kDefaultTimeLimitMs;
}

QByteArray LaTeXRemoteRenderClient::requestDocument(const RenderRequest &request)
{
    // The colour is sent premultiplied and without its alpha: pure red at half opacity goes out as
    // red of about 0.5, green 0 and blue 0. An invalid colour becomes opaque black, whose
    // components are all 0.
    const QColor color = request.color.isValid() ? request.color.toRgb() : QColor(0, 0, 0);
    const float alpha = color.alphaF();
    QJsonObject colour{{QStringLiteral("red"), double(float(color.redF()) * alpha)},
                       {QStringLiteral("green"), double(float(color.greenF()) * alpha)},
                       {QStringLiteral("blue"), double(float(color.blueF()) * alpha)}};
    QJsonObject margin{{QStringLiteral("left"), double(request.leftMargin)},
                       {QStringLiteral("top"), double(request.topMargin)},
                       {QStringLiteral("right"), double(request.rightMargin)},
                       {QStringLiteral("bottom"), double(request.bottomMargin)}};
    QJsonObject document{
        {QStringLiteral("taskId"), request.taskId},
        {QStringLiteral("preamble"), request.preamble},
        {QStringLiteral("body"), request.body},
        {QStringLiteral("color"), colour},
        {QStringLiteral("margin"), margin},
        {QStringLiteral("engineType"), request.engineType},
        {QStringLiteral("equationMode"), request.equationMode},
        {QStringLiteral("fontSize"), request.fontSize},
        {QStringLiteral("format"), QStringLiteral("pdf")},
        {QStringLiteral("locale"), request.locale},
    };
    // QJsonObject keeps its keys sorted, so the order of the entries above does not decide their
    // order in the sent text.
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

void LaTeXRemoteRenderClient::render(const LaTeXRemoteRenderClient::RenderRequest &request)
{
    // A body of nothing but whitespace counts as empty. The signal is emitted before render()
    // returns, so receivers must be connected beforehand.
    if (request.body.trimmed().isEmpty()) {
        emit renderFailed(tr("Equation body is empty; cannot render."));
        return;
    }
    const QUrl url = serviceUrl(ServiceEndpoint::LatexRenderApi, QStringLiteral("/api/latexrender"));
    // Built now and captured by value, because the post may wait until a host has started and the
    // caller's request may be gone by then.
    const QByteArray document = requestDocument(request);
    ensureServiceHost(this, url, [this, url, document] {
        QUrl target = url;
        QString stranger;
        // When the listener is refused, nothing is posted and the text filled in by the check
        // becomes the failure message.
        if (!serviceListenerIsOurs(target, stranger)) {
            emit renderFailed(stranger);
            return;
        }
        QNetworkRequest http(target);
        http.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        http.setRawHeader("Accept", "application/json");
        prepareServiceRequestLimits(http, g_timeLimitMs);
        QNetworkReply *reply = m_manager->post(http, document);

        // The flags outlive this lambda and are written and read by callbacks that run later,
        // hence the shared ownership.
        auto timedOut = std::make_shared<bool>(false);
        auto tooLarge = std::make_shared<bool>(false);
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [reply, timedOut] {
            *timedOut = true;
            // abort() emits finished before it returns, so timedOut has to be set already;
            // otherwise the finish handler would read false.
            if (reply->isRunning())
                reply->abort();
        });
        watchServiceReplySize(this, reply, tooLarge);
        // The flags are read when the reply finishes, not when the connection is made, so the
        // handler sees their final values.
        connect(reply, &QNetworkReply::finished, this, [this, reply, timer, timedOut, tooLarge] {
            onReplyFinished(reply, timer, *timedOut, *tooLarge);
        });
        timer->start(g_timeLimitMs);
    });
}

void LaTeXRemoteRenderClient::onReplyFinished(QNetworkReply *reply, QTimer *timer, bool timedOut, bool tooLarge)
{
    // The timer's callback holds a bare pointer to the reply, so the timer is stopped before the
    // reply is released. deleteLater() keeps both objects alive until control is back in the event
    // loop, which leaves the reply readable below.
    timer->stop();
    timer->deleteLater();
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested ahead of the network error, so that an oversized reply keeps its own message and
    // cannot be taken for a timeout.
    if (tooLarge) {
        emit renderFailed(tr("The remote server's reply is too large."));
        return;
    }
    // Qt flags HTTP error statuses as network errors too: only a reply without
    // a status is a failure to reach the server.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        // A cancelled operation is reported as a timeout even if the timer's own flag is not set;
        // the size case has already returned.
        if (timedOut || reply->error() == QNetworkReply::OperationCanceledError)
            emit renderFailed(tr("Remote rendering timed out after %1 seconds. Please try again.").arg(kTimeLimitSeconds));
        else
            emit renderFailed(tr("Cannot connect to remote server: %1").arg(reply->errorString()));
        return;
    }
    QJsonParseError parseError;
    // The body is parsed before the status is judged, because error replies carry their
    // explanation in JSON too. A 502 with an HTML page therefore ends as an invalid response.
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        emit renderFailed(tr("Invalid response from remote server."));
        return;
    }
    const QJsonObject object = document.object();
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (status < 200 || status > 299) {
        // The text comes from "detail" first, then from a string "message", then from the status:
        // a 404 with neither reads "HTTP 404".
        QString text = errorMessage(document);
        if (text.isEmpty())
            text = message.isString() ? message.toString() : tr("Remote server returned HTTP %1.").arg(status);
        emit renderFailed(text);
        return;
    }
    switch (parseStatus(document)) {
    case 0: {
        const QByteArray content = extractContent(document);
        if (content.isEmpty()) {
            emit renderFailed(tr("Remote server did not return valid PDF content."));
            return;
        }
        // A reply without a numeric baseline reports 0.
        emit renderSucceeded(content, object.value(QStringLiteral("baseline")).toDouble(0));
        return;
    }
    case 1: {
        QStringList logs;
        const QJsonArray lines = object.value(QStringLiteral("errorLogs")).toArray();
        for (const QJsonValue &line : lines)
            logs.append(line.toString());
        // The list in renderSyntaxError is never empty: without log lines a non-empty message
        // stands in, and failing that a fixed text.
        if (logs.isEmpty() && message.isString() && !message.toString().isEmpty())
            logs.append(message.toString());
        if (logs.isEmpty())
            logs.append(tr("LaTeX syntax error"));
        emit renderSyntaxError(logs);
        return;
    }
    default: {
        QString text = errorMessage(document);
        if (text.isEmpty())
            text = message.isString() ? message.toString() : tr("Remote server internal error.");
        emit renderFailed(text);
        return;
    }
    }
}

int LaTeXRemoteRenderClient::parseStatus(const QJsonDocument &document)
{
    const QJsonValue status = document.object().value(QStringLiteral("status"));
    if (status.isDouble()) {
        const double value = status.toDouble();
        if (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0)
            return 0;
        return int(value);
    }
    // Words are matched with exact case, then the text is read as a decimal number: "syntaxError"
    // gives 1, "3" gives 3, and an unknown word such as "busy" gives 2, a failure.
    if (status.isString()) {
        const QString text = status.toString();
        if (text == QLatin1String("success"))
            return 0;
        if (text == QLatin1String("syntax_error") || text == QLatin1String("syntaxError"))
            return 1;
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        return ok ? value : 2;
    }
    // A missing status, or one that is neither number nor string, counts as a failure.
    return 2;
}

QByteArray LaTeXRemoteRenderClient::extractContent(const QJsonDocument &document)
{
    const QJsonObject object = document.object();
    const QString format = object.value(QStringLiteral("format")).toString();
    const QString content = object.value(QStringLiteral("content")).toString();
    // The format must be named: a reply with content but no "format" yields nothing, which the
    // caller reports as missing PDF content.
    if (content.isEmpty() || format.compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return {};
    const QString encoding = object.value(QStringLiteral("encoding")).toString();
    // Base64 is assumed when no encoding is given, so "JVBERg==" becomes the bytes "%PDF". Under
    // any other encoding name the text is passed on as its UTF-8 bytes.
    if (encoding.isEmpty() || encoding.compare(QLatin1String("base64"), Qt::CaseInsensitive) == 0)
        return QByteArray::fromBase64(content.toUtf8());
    return content.toUtf8();
}

QString LaTeXRemoteRenderClient::errorMessage(const QJsonDocument &document)
{
    // Two shapes are understood: a plain string, returned as it is, and an array whose objects
    // carry "msg". From [{"msg":"a"}, 7, {"msg":"b"}] the result is "a" and "b" on two lines; the
    // 7 is skipped. An empty result tells the caller to fall back to "message".
    const QJsonValue detail = document.object().value(QStringLiteral("detail"));
    if (detail.isString())
        return detail.toString();
    if (!detail.isArray())
        return {};
    QStringList parts;
    for (const QJsonValue &item : detail.toArray()) {
        if (!item.isObject())
            continue;
        const QString msg = item.toObject().value(QStringLiteral("msg")).toString();
        if (!msg.isEmpty())
            parts.append(msg);
    }
    return parts.join(QLatin1Char('\n'));
}
