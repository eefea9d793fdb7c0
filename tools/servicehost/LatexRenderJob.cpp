#include "tools/servicehost/LatexRenderJob.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <cmath>

#include "tools/wexel/core/FormulaCompiler.h"

namespace {

constexpr int kMaxRunning = 2;
constexpr std::chrono::milliseconds kCompileTimeLimit{60000};

HttpReply invalid(const QString &msg)
{
    const QJsonArray detail{QJsonObject{{QStringLiteral("msg"), msg}}};
    return HttpReply::json(422, QJsonDocument(QJsonObject{{QStringLiteral("detail"), detail}}).toJson(QJsonDocument::Compact));
}

double number(const QJsonObject &object, const char *key, double fallback)
{
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : fallback;
}

HttpReply replyFor(const texjob::FormulaAnswer &answer)
{
    QJsonObject reply;
    switch (answer.status) {
    case texjob::FormulaAnswer::Success:
        reply = {{QStringLiteral("status"), QStringLiteral("success")},
                 {QStringLiteral("format"), QStringLiteral("pdf")},
                 {QStringLiteral("encoding"), QStringLiteral("base64")},
                 {QStringLiteral("content"), QString::fromLatin1(answer.pdf.toBase64())},
                 {QStringLiteral("baseline"), answer.baseline}};
        return HttpReply::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    case texjob::FormulaAnswer::SyntaxError:
        reply = {{QStringLiteral("status"), QStringLiteral("syntax_error")},
                 {QStringLiteral("errorLogs"), QJsonArray::fromStringList(answer.errorLog)},
                 {QStringLiteral("message"), answer.errorLog.value(0)}};
        return HttpReply::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    case texjob::FormulaAnswer::ServerError:
        break;
    }
    const QString detail = answer.errorLog.isEmpty() ? QStringLiteral("The compilation failed")
                                                     : answer.errorLog.join(QLatin1Char('\n'));
    return HttpReply::json(500, QJsonDocument(QJsonObject{{QStringLiteral("detail"), detail}}).toJson(QJsonDocument::Compact));
}

} // namespace

LatexRenderJobs::LatexRenderJobs(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(kMaxRunning);
}

LatexRenderJobs::~LatexRenderJobs()
{
    m_pool.waitForDone();
}

bool LatexRenderJobs::formulaFromRequest(const QJsonObject &request, texjob::Formula &formula, QString &error)
{
    const QString engine = request.value(QStringLiteral("engineType")).toString();
    if (engine == QLatin1String("pdflatex")) {
        formula.engine = texjob::Engine::PdfLaTeX;
    } else if (engine == QLatin1String("xelatex")) {
        formula.engine = texjob::Engine::XeLaTeX;
    } else if (engine == QLatin1String("lualatex:")) {
        formula.engine = texjob::Engine::LuaLaTeX;
    } else {
        error = QStringLiteral("engineType must be pdflatex, xelatex or lualatex:");
        return false;
    }
    if (request.value(QStringLiteral("format")).toString(QStringLiteral("pdf")) != QLatin1String("pdf")) {
        error = QStringLiteral("Only the pdf format is made");
        return false;
    }
    static const QList<QPair<QString, texjob::FormulaMode>> modes = {
        {QStringLiteral("inline"), texjob::FormulaMode::Inline},
        {QStringLiteral("text"), texjob::FormulaMode::Text},
        {QStringLiteral("eqnarray"), texjob::FormulaMode::Eqnarray},
        {QStringLiteral("align"), texjob::FormulaMode::Align},
    };
    formula.mode = texjob::FormulaMode::Display;
    const QString mode = request.value(QStringLiteral("equationMode")).toString();
    for (const auto &[name, value] : modes) {
        if (name == mode)
            formula.mode = value;
    }
    // A preamble brings its own document class, as the engine page's does; else the article class.
    formula.preamble = request.value(QStringLiteral("preamble")).toString();
    if (!formula.preamble.contains(QLatin1String("\\documentclass")))
        formula.preamble.prepend(QStringLiteral("\\documentclass{article}\n"));
    formula.body = request.value(QStringLiteral("body")).toString();
    const QJsonObject colour = request.value(QStringLiteral("color")).toObject();
    formula.red = number(colour, "red", 0);
    formula.green = number(colour, "green", 0);
    formula.blue = number(colour, "blue", 0);
    formula.fontSize = number(request, "fontSize", 12);
    const QJsonObject margin = request.value(QStringLiteral("margin")).toObject();
    formula.leftMargin = number(margin, "left", 0);
    formula.topMargin = number(margin, "top", 0);
    formula.rightMargin = number(margin, "right", 0);
    formula.bottomMargin = number(margin, "bottom", 0);
    return true;
}

void LatexRenderJobs::submit(const QByteArray &requestJson, LoopbackHttpServer::Respond respond)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(requestJson, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        respond(invalid(QStringLiteral("The request is not a JSON object")));
        return;
    }
    texjob::Formula formula;
    QString error;
    if (!formulaFromRequest(doc.object(), formula, error)) {
        respond(invalid(error));
        return;
    }
    QPointer<LatexRenderJobs> self(this);
    m_pool.start([self, formula, respond] {
        const texjob::FormulaAnswer answer = texjob::compileFormula(formula, kCompileTimeLimit);
        const HttpReply reply = replyFor(answer);
        // Back on the main thread, where the connection lives.
        QMetaObject::invokeMethod(
            self.data(), [respond, reply] { respond(reply); }, Qt::QueuedConnection);
    });
}
