#include "tools/servicehost/LatexRenderJob.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "tools/servicehost/ProgramRunner.h"

namespace {

constexpr int kMaxRunning = 2;
constexpr int kCompileTimeLimitMs = 60000;

QByteArray detailReply(const QString &detail)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("detail"), detail}}).toJson(QJsonDocument::Compact);
}

HttpReply invalid(const QString &msg)
{
    const QJsonArray detail{QJsonObject{{QStringLiteral("msg"), msg}}};
    return HttpReply::json(422, QJsonDocument(QJsonObject{{QStringLiteral("detail"), detail}}).toJson(QJsonDocument::Compact));
}

QString programFor(const QString &engineType)
{
    if (engineType == QLatin1String("pdflatex"))
        return QStringLiteral("pdflatex");
    if (engineType == QLatin1String("xelatex"))
        return QStringLiteral("xelatex");
    if (engineType == QLatin1String("lualatex:"))
        return QStringLiteral("lualatex");
    return {};
}

double number(const QJsonObject &object, const char *key, double fallback)
{
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : fallback;
}

QString pt(double value)
{
    return QString::number(value, 'f', 3) + QStringLiteral("pt");
}

} // namespace

LatexRenderJobs::LatexRenderJobs(QObject *parent) : QObject(parent) {}

QByteArray LatexRenderJobs::texSource(const QJsonObject &request, QString &error)
{
    const QString body = request.value(QStringLiteral("body")).toString();
    if (body.trimmed().isEmpty()) {
        error = QStringLiteral("body is empty");
        return {};
    }
    const double size = number(request, "fontSize", 12);
    if (size < 1 || size > 200) {
        error = QStringLiteral("fontSize must be between 1 and 200");
        return {};
    }
    const QJsonObject colour = request.value(QStringLiteral("color")).toObject();
    auto channel = [&colour](const char *key) { return std::clamp(number(colour, key, 0), 0.0, 1.0); };
    const QJsonObject margin = request.value(QStringLiteral("margin")).toObject();
    auto side = [&margin](const char *key) { return std::clamp(number(margin, key, 0), 0.0, 500.0); };

    const QString mode = request.value(QStringLiteral("equationMode")).toString();
    QString content;
    if (mode == QLatin1String("inline"))
        content = QStringLiteral("$%1$").arg(body);
    else if (mode == QLatin1String("text"))
        content = body;
    else if (mode == QLatin1String("eqnarray"))
        content = QStringLiteral("$\\displaystyle\\begin{array}{rcl}%1\\end{array}$").arg(body);
    else if (mode == QLatin1String("align"))
        content = QStringLiteral("$\\displaystyle\\begin{aligned}%1\\end{aligned}$").arg(body);
    else
        content = QStringLiteral("$\\displaystyle %1$").arg(body);

    // The preview package's "lyx" option logs each snippet's height, depth and width.
    // A preamble may bring its own document class; otherwise the article class.
    QString preamble = request.value(QStringLiteral("preamble")).toString();
    if (!preamble.contains(QLatin1String("\\documentclass")))
        preamble.prepend(QStringLiteral("\\documentclass{article}\n"));
    // The preview package's "lyx" option logs each snippet's height, depth and width.
    // The user's preamble joins after the substitutions: its own '%' signs stay as they are.
    const QString rest = QStringLiteral(
                      "\n\\usepackage{amsmath}\n"
                      "\\usepackage{color}\n"
                      "\\usepackage[active,tightpage,lyx]{preview}\n"
                      "\\setlength\\PreviewBorder{0pt}\n"
                      "\\begin{document}\n"
                      "\\fontsize{%1}{%2}\\selectfont\n"
                      "\\begin{preview}\\color[rgb]{%3,%4,%5}"
                      "\\rule[-%6]{0pt}{0pt}\\hspace*{%7}%8\\hspace*{%9}\\rule{0pt}{%10}"
                      "\\end{preview}\n"
                      "\\end{document}\n")
                      .arg(pt(size), pt(size * 1.2))
                      .arg(channel("red"), 0, 'f', 4)
                      .arg(channel("green"), 0, 'f', 4)
                      .arg(channel("blue"), 0, 'f', 4)
                      .arg(pt(side("bottom")), pt(side("left")), content, pt(side("right")), pt(side("top")));
    return (preamble + rest).toUtf8();
}

double LatexRenderJobs::previewDepth(const QByteArray &log)
{
    // "Preview: Snippet 1 <height> <depth> <width>", in scaled points.
    static const QRegularExpression snippet(QStringLiteral("Preview: Snippet 1 (-?\\d+) (-?\\d+) (-?\\d+)"));
    const QRegularExpressionMatch m = snippet.match(QString::fromUtf8(log));
    return m.hasMatch() ? m.captured(2).toDouble() / 65536.0 : -1;
}

QStringList LatexRenderJobs::errorLines(const QByteArray &log)
{
    QStringList lines;
    const QList<QByteArray> all = log.split('\n');
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!all[i].startsWith("!"))
            continue;
        lines.append(QString::fromUtf8(all[i]).trimmed());
        for (qsizetype j = i + 1; j < all.size() && j < i + 8; ++j) {
            if (all[j].startsWith("l.")) {
                lines.append(QString::fromUtf8(all[j]).trimmed());
                break;
            }
        }
    }
    return lines;
}

void LatexRenderJobs::submit(const QByteArray &requestJson, LoopbackHttpServer::Respond respond)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(requestJson, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        respond(invalid(QStringLiteral("The request is not a JSON object")));
        return;
    }
    const QJsonObject request = doc.object();
    const QString program = programFor(request.value(QStringLiteral("engineType")).toString());
    if (program.isEmpty()) {
        respond(invalid(QStringLiteral("engineType must be pdflatex, xelatex or lualatex:")));
        return;
    }
    if (request.value(QStringLiteral("format")).toString(QStringLiteral("pdf")) != QLatin1String("pdf")) {
        respond(invalid(QStringLiteral("Only the pdf format is made")));
        return;
    }
    QString error;
    const QByteArray source = texSource(request, error);
    if (source.isEmpty()) {
        respond(invalid(error));
        return;
    }
    m_waiting.enqueue(Job{source, program, std::move(respond)});
    startNext();
}

void LatexRenderJobs::startNext()
{
    while (m_running < kMaxRunning && !m_waiting.isEmpty()) {
        ++m_running;
        run(m_waiting.dequeue());
    }
}

void LatexRenderJobs::run(const Job &job)
{
    auto folder = std::make_shared<QTemporaryDir>();
    QFile file(folder->filePath(QStringLiteral("equation.tex")));
    if (!folder->isValid() || !file.open(QIODevice::WriteOnly) || file.write(job.source) != job.source.size()) {
        --m_running;
        job.respond(HttpReply::json(500, detailReply(QStringLiteral("No room for the compilation"))));
        startNext();
        return;
    }
    file.close();
    const QStringList arguments = {QStringLiteral("-no-shell-escape"), QStringLiteral("-interaction=nonstopmode"),
                                   QStringLiteral("-halt-on-error"), QStringLiteral("equation.tex")};
    // Reads and writes stay inside the job's folder and TeX's own tree.
    const QStringList environment = {QStringLiteral("openin_any=p"), QStringLiteral("openout_any=p"),
                                     QStringLiteral("shell_escape=f")};
    const Job copy = job;
    runProgram(this, job.program, arguments, folder->path(), kCompileTimeLimitMs,
               [this, folder, copy](int code, const QString &problem) {
                   --m_running;
                   QFile log(folder->filePath(QStringLiteral("equation.log")));
                   const QByteArray logText = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
                   QFile pdf(folder->filePath(QStringLiteral("equation.pdf")));
                   const QByteArray pdfBytes = pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
                   QJsonObject reply;
                   if (code == 0 && pdfBytes.startsWith("%PDF")) {
                       reply = {{QStringLiteral("status"), QStringLiteral("success")},
                                {QStringLiteral("format"), QStringLiteral("pdf")},
                                {QStringLiteral("encoding"), QStringLiteral("base64")},
                                {QStringLiteral("content"), QString::fromLatin1(pdfBytes.toBase64())},
                                {QStringLiteral("baseline"), std::max(0.0, previewDepth(logText))}};
                       copy.respond(HttpReply::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact)));
                   } else if (const QStringList lines = errorLines(logText); code > 0 && !lines.isEmpty()) {
                       reply = {{QStringLiteral("status"), QStringLiteral("syntax_error")},
                                {QStringLiteral("errorLogs"), QJsonArray::fromStringList(lines)},
                                {QStringLiteral("message"), lines.first()}};
                       copy.respond(HttpReply::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact)));
                   } else {
                       copy.respond(HttpReply::json(500, detailReply(problem.isEmpty() ? QStringLiteral("The compilation failed")
                                                                                       : problem.right(500))));
                   }
                   startNext();
               },
               environment);
}
