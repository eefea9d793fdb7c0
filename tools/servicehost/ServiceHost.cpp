/*
 * Answers rendering and conversion requests for a loopback HTTP server. For the named services,
 * handle() checks the method, takes the service from the path, checks the access token, lets a
 * configured fault answer instead, and only then passes the request on. The picture handlers
 * validate the query before any work starts. Replies go through the respond callback, which each
 * path hands to one place, so a request is not answered twice.
 */
#include "tools/servicehost/ServiceHost.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "services/AccessTokenSource.h"
#include "tools/servicehost/PdfConverter.h"
#include "tools/servicehost/ViewStateReader.h"
#include "tools/servicehost/ViewStateRenderer.h"
#include "tools/servicehost/VisualViewStateRenderer.h"

namespace {

// The last segment before "/render" names the service.
QString serviceOf(const QString &path)
{
    // "/x/pdfRender/render" gives "pdfRender", the 7 below being the length of "/render". Other
    // paths give an empty name, which the caller answers with 404.
    if (!path.endsWith(QLatin1String("/render")))
        return {};
    const QString head = path.chopped(7);
    return head.mid(head.lastIndexOf(QLatin1Char('/')) + 1);
}

// Names match exactly, in lower case. An unknown one leaves format as it was, so callers must not
// use it after false.
bool pictureFormat(const QString &name, PictureFormat &format)
{
    if (name == QLatin1String("png"))
        format = PictureFormat::Png;
    else if (name == QLatin1String("svg"))
        format = PictureFormat::Svg;
    else if (name == QLatin1String("emf"))
        format = PictureFormat::Emf;
    else
        return false;
    return true;
}

// A number of the query within [low, high]; `fallback` when it is missing.
bool boundedNumber(const QUrlQuery &query, const char *key, double fallback, double low, double high, double &out)
{
    const QString text = query.queryItemValue(QLatin1String(key));
    if (text.isEmpty()) {
        out = fallback;
        return true;
    }
    bool ok = false;
    out = text.toDouble(&ok);
    // out is already written when this fails, so callers must drop it. A scaleFactor of 20 fails
    // against its upper limit of 16, and the text "inf" is refused as not finite.
    return ok && std::isfinite(out) && out >= low && out <= high;
}

const char *mimeOf(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png: return "image/png";
    case PictureFormat::Svg: return "image/svg+xml";
    case PictureFormat::Emf: return "image/x-emf";
    }
    return "application/octet-stream";
}

HttpReply badRequest(const QString &message)
{
    return HttpReply::error(400, QStringLiteral("Bad Request"), message);
}

bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    // Compare digests so the time taken says nothing about the token.
    return QCryptographicHash::hash(a, QCryptographicHash::Sha256) == QCryptographicHash::hash(b, QCryptographicHash::Sha256);
}

} // namespace

// Looks the name up by exact spelling; an unknown one leaves fault unchanged.
bool ServiceHost::faultFromName(const QString &name, Fault &fault)
{
    static const QList<QPair<QString, Fault>> names = {
        {QStringLiteral("none"), Fault::None},           {QStringLiteral("echo"), Fault::Echo},
        {QStringLiteral("empty-200"), Fault::Empty200},  {QStringLiteral("error-json"), Fault::ErrorJson},
        {QStringLiteral("error-text"), Fault::ErrorText}, {QStringLiteral("hang"), Fault::Hang},
        {QStringLiteral("close"), Fault::Close},
    };
    for (const auto &[n, f] : names) {
        if (n == name) {
            fault = f;
            return true;
        }
    }
    return false;
}

ServiceHost::ServiceHost(Fault fault, QObject *parent) : QObject(parent), m_fault(fault) {}

bool ServiceHost::authorised(const HttpRequest &request) const
{
    QString type;
    QString token;
    // Asked for on each request rather than kept here, so this object holds no old token.
    AccessTokenSource::currentToken(type, token);
    // The header must be the type, one space and the token. The expected text has at least that
    // space, so an empty header does not match.
    return sameSecret(request.headers.value("authorization"), QStringLiteral("%1 %2").arg(type, token).toUtf8());
}

// Returns true when it has answered, and the caller must then stop, or the request would get a
// second reply.
bool ServiceHost::answerFault(const HttpRequest &request, const LoopbackHttpServer::Respond &respond) const
{
    HttpReply reply;
    switch (m_fault) {
    case Fault::None:
        return false;
    case Fault::Echo:
        // Sends the body back with fixed numbers under the header names a picture reply uses, so a
        // client can be tried without any rendering.
        reply.body = request.body;
        reply.headers = {{"X-Echo-Target", request.target}, {"X-Baseline", "12.5"}, {"X-Baseline-Offset", "3.25"},
                         {"a", "40"},                       {"b", "20"}};
        break;
    case Fault::Empty200:
        break;
    case Fault::ErrorJson:
        reply = HttpReply::error(500, QStringLiteral("Service Error"), QStringLiteral("The service failed on purpose"));
        break;
    case Fault::ErrorText:
        reply.status = 500;
        reply.headers = {{"Content-Type", "text/plain"}};
        reply.body = "The service failed on purpose";
        break;
    case Fault::Hang:
        // Hang and Close set only the kind; acting on it is left to the server that gets the
        // reply.
        reply.kind = HttpReply::Hang;
        break;
    case Fault::Close:
        reply.kind = HttpReply::Close;
        break;
    }
    respond(reply);
    return true;
}

void ServiceHost::handle(const HttpRequest &request, const LoopbackHttpServer::Respond &respond)
{
    if (request.method != "POST") {
        respond(HttpReply::error(405, QStringLiteral("Method Not Allowed"), QStringLiteral("Use POST")));
        return;
    }
    // This path ends in "latexrender", not "/render", so serviceOf() would find no name in it and
    // it needs its own branch.
    if (request.path.endsWith(QLatin1String("/api/latexrender"))) {
        if (!answerFault(request, respond))
            renderLatex(request, respond);
        return;
    }
    const QString service = serviceOf(request.path);
    // A new service needs both an entry here and a branch below: without the entry it gets 404,
    // without the branch 501.
    static const QStringList known = {
        QStringLiteral("latexViewState"), QStringLiteral("pdfRender"), QStringLiteral("visualViewState"),
        QStringLiteral("tqdataConvert"),  QStringLiteral("latexParse"), QStringLiteral("mtefParse")};
    if (!known.contains(service)) {
        respond(HttpReply::error(404, QStringLiteral("Not Found"), QStringLiteral("No such service")));
        return;
    }
    if (!authorised(request)) {
        respond(HttpReply::error(401, QStringLiteral("Unauthorized"), QStringLiteral("The access token is not valid")));
        return;
    }
    // Placed after the token check, so a bad token gets 401 even in a fault mode.
    if (answerFault(request, respond))
        return;
    if (service == QLatin1String("latexViewState"))
        renderViewState(request, respond, false);
    else if (service == QLatin1String("visualViewState"))
        renderViewState(request, respond, true);
    else if (service == QLatin1String("pdfRender"))
        renderPdf(request, respond);
    else if (service == QLatin1String("tqdataConvert"))
        m_conversions.convertNative(request, respond);
    else if (service == QLatin1String("latexParse"))
        m_conversions.parseLatex(request, respond);
    else if (service == QLatin1String("mtefParse"))
        m_conversions.parseMtef(request, respond);
    else
        respond(HttpReply::error(501, QStringLiteral("Not Implemented"),
                                 QStringLiteral("This service is not available on this computer yet")));
}

void ServiceHost::renderViewState(const HttpRequest &request, const LoopbackHttpServer::Respond &respond, bool visual)
{
    PictureOptions options;
    if (!pictureFormat(request.query.queryItemValue(QStringLiteral("format")), options.format)) {
        respond(badRequest(QStringLiteral("Unknown picture format")));
        return;
    }
    if (!boundedNumber(request.query, "scaleFactor", 1, 0.01, 16, options.scaleFactor) ||
        !boundedNumber(request.query, "baseDPI", 72, 1, 1200, options.baseDpi) ||
        !boundedNumber(request.query, "dpi", 1200, 72, 4800, options.dpi)) {
        respond(badRequest(QStringLiteral("scaleFactor, baseDPI or dpi out of range")));
        return;
    }
    const QByteArray body = request.body;
    // The closure holds its own options and body and no this, so it can run after the request is
    // gone and uses no member of this object.
    m_pictures.answer([options, body, visual] { return viewStateReply(options, body, visual); }, respond);
}

HttpReply ServiceHost::viewStateReply(const PictureOptions &options, const QByteArray &body, bool visual)
{
    const auto *data = reinterpret_cast<const uint8_t *>(body.constData());
    const size_t size = size_t(body.size());
    std::string error;
    RenderedPicture picture;
    // The visual route reads and draws in one call; the other first reads the view state and then
    // draws it. A failure in either is answered with 400.
    if (visual) {
        if (!renderVisualViewState(data, size, options, picture, error))
            return badRequest(QStringLiteral("Unreadable view state: %1").arg(QString::fromStdString(error)));
    } else {
        ReadViewState state;
        if (!readViewState(data, size, state, error))
            return badRequest(QStringLiteral("Unreadable view state: %1").arg(QString::fromStdString(error)));
        if (!renderViewStatePicture(state, options, picture, error))
            return badRequest(QString::fromStdString(error));
    }
    HttpReply reply;
    reply.body = QByteArray(reinterpret_cast<const char *>(picture.bytes.data()), qsizetype(picture.bytes.size()));
    // Ten significant digits replace the default six, which would turn 123.45678 into 123.457.
    // Width and height travel as a and b.
    reply.headers = {{"Content-Type", mimeOf(options.format)},
                     {"X-Baseline", QByteArray::number(picture.baseline, 'g', 10)},
                     {"X-Baseline-Offset", QByteArray::number(picture.baselineOffset, 'g', 10)},
                     {"a", QByteArray::number(picture.width)},
                     {"b", QByteArray::number(picture.height)}};
    return reply;
}

void ServiceHost::renderPdf(const HttpRequest &request, const LoopbackHttpServer::Respond &respond)
{
    PictureFormat format;
    double scale = 1;
    double dpi = 1200;
    // format has no value until this test passes, and the chain stops at the first failure, so
    // nothing below may move above it.
    if (!pictureFormat(request.query.queryItemValue(QStringLiteral("format")), format) ||
        !boundedNumber(request.query, "scaleFactor", 1, 0.01, 16, scale) ||
        !boundedNumber(request.query, "dpi", 1200, 72, 4800, dpi)) {
        respond(badRequest(QStringLiteral("Unknown picture format, scale or dpi")));
        return;
    }
    if (!request.body.startsWith("%PDF")) {
        respond(badRequest(QStringLiteral("The body is not a PDF")));
        return;
    }
    // respond is captured by value because the callback can run after this function has returned.
    // The host is the context, so a conversion still running ends with it.
    convertPdfFirstPage(this, request.body, format, scale, dpi, [respond, format](const QByteArray &picture, const QString &error) {
        // An empty picture is how the converter signals failure. It is answered with 500, as the
        // request itself had passed its checks.
        if (picture.isEmpty()) {
            respond(HttpReply::error(500, QStringLiteral("Conversion Failed"), error));
            return;
        }
        HttpReply reply;
        reply.headers = {{"Content-Type", mimeOf(format)}};
        reply.body = picture;
        respond(reply);
    });
}

void ServiceHost::renderLatex(const HttpRequest &request, const LoopbackHttpServer::Respond &respond)
{
    // The body goes on as received, and m_latexJobs takes over the duty to call respond.
    m_latexJobs.submit(request.body, respond);
}
