/*
 * Turns HTTP requests into equation conversions and their results into replies. Each route method
 * copies what it needs from the request into a job for m_workers, and the job calls the matching
 * static reply function, whose result is meant for the respond callback. The static functions use
 * no member state, so they can also be called directly. They check their input first and answer a
 * failure with a status, a short title and a detail message.
 */
#include "tools/servicehost/ConversionRoutes.h"

#include "proto/NativeDataReader.h"
#include "tools/servicehost/LatexParseRequest.h"
#include "tools/servicehost/LatexToNative.h"
#include "tools/servicehost/NativeFormulaWriter.h"

namespace {

HttpReply refused(const char *error, const std::string &message)
{
    return HttpReply::error(400, QString::fromUtf8(error), QString::fromStdString(message));
}

HttpReply bytesReply(const std::string &bytes, const char *contentType)
{
    HttpReply reply;
    reply.headers = {{"Content-Type", contentType}};
    // The explicit size keeps zero bytes, which serialized native data may contain.
    reply.body = QByteArray(bytes.data(), qsizetype(bytes.size()));
    return reply;
}

}  // namespace

ConversionRoutes::ConversionRoutes(QObject *parent) : QObject(parent) {}

void ConversionRoutes::convertNative(const HttpRequest &request, const LoopbackHttpServer::Respond &respond)
{
    const QString format = request.query.queryItemValue(QStringLiteral("format"));
    const QByteArray body = request.body;
    // The job holds its own format and body, because the request is only a reference and may be
    // gone by the time a worker runs it.
    m_workers.answer([format, body] { return nativeConversionReply(format, body); }, respond);
}

void ConversionRoutes::parseLatex(const HttpRequest &request, const LoopbackHttpServer::Respond &respond)
{
    const QByteArray body = request.body;
    m_workers.answer([body] { return latexParseReply(body); }, respond);
}

void ConversionRoutes::parseMtef(const HttpRequest &request, const LoopbackHttpServer::Respond &respond)
{
    const QString format = request.query.queryItemValue(QStringLiteral("format"));
    const QByteArray body = request.body;
    m_workers.answer([format, body] { return mtefParseReply(format, body); }, respond);
}

HttpReply ConversionRoutes::nativeConversionReply(const QString &format, const QByteArray &body)
{
    FormulaLanguage language;
    // The match is exact and case-sensitive. The format is checked before the body, so a wrong
    // format with an empty body is reported as a wrong format.
    if (format == QLatin1String("latex"))
        language = FormulaLanguage::Latex;
    else if (format == QLatin1String("omathml"))
        language = FormulaLanguage::Omml;
    else
        return refused("Unsupported Format", "The format must be latex or omathml");
    if (body.isEmpty())
        return refused("Empty Content", "Equation content is empty");
    EquationModel::View root;
    const NativeData::ReadResult read = NativeData::parseNativeData(std::string_view(body.constData(), size_t(body.size())), root);
    if (!read)
        return refused("Invalid Content", read.message);
    std::string out, error;
    if (!writeNativeFormula(root, language, out, error))
        return refused("Invalid Content", error);
    // A conversion can succeed and still write nothing; that gets the same answer as an empty
    // body.
    if (out.empty())
        return refused("Empty Content", "Equation content is empty");
    return bytesReply(out, language == FormulaLanguage::Latex ? "text/plain; charset=utf-8" : "application/xml");
}

HttpReply ConversionRoutes::latexParseReply(const QByteArray &body)
{
    LatexParseRequest request;
    std::string error;
    // The title depends on the exact error text, so rewording "LaTeX content is empty" in the
    // request reader would change this reply to "Invalid Content".
    if (!readLatexParseRequest(std::string_view(body.constData(), size_t(body.size())), request, error))
        return refused(request.latex.empty() && error == "LaTeX content is empty" ? "Empty Content" : "Invalid Content",
                       error);
    LatexToNativeResult result;
    if (!latexToNative(request.latex, request.attribute, result, error))
        return refused("LaTeX Syntax Error", error);
    return bytesReply(result.view.SerializeAsString(), "application/octet-stream");
}

HttpReply ConversionRoutes::mtefParseReply(const QString &format, const QByteArray &body)
{
    if (format != QLatin1String("tqdata") && format != QLatin1String("latex"))
        return refused("Unsupported Format", "The format must be tqdata or latex");
    if (body.isEmpty())
        return refused("Empty Content", "MTEF content is empty");
    // Reached only with a known format and a non-empty body, so a malformed request gets 400 and a
    // well-formed one 501.
    return HttpReply::error(501, QStringLiteral("Not Supported"), QStringLiteral("MTEF conversion is not available"));
}
