#include "tools/wexel/core/FormulaCompiler.h"

#include "tools/wexel/core/TexErrorLog.h"

#include <algorithm>
#include <cmath>

namespace texjob {
namespace {

constexpr double kMaxFontSize = 1000;
constexpr double kMaxMargin = 5000;

} // namespace

QStringList checkFormula(const Formula &f)
{
    if (f.body.trimmed().isEmpty())
        return {QStringLiteral("Equation body is empty; cannot render.")};
    for (double v : {f.red, f.green, f.blue, f.fontSize, f.leftMargin, f.topMargin, f.rightMargin, f.bottomMargin}) {
        if (!std::isfinite(v))
            return {QStringLiteral("Size, colour and margins must be finite numbers.")};
    }
    if (f.fontSize <= 0 || f.fontSize > kMaxFontSize)
        return {QStringLiteral("Font size must be above 0 and at most 1000 pt.")};
    for (double m : {f.leftMargin, f.topMargin, f.rightMargin, f.bottomMargin}) {
        if (m < 0 || m > kMaxMargin)
            return {QStringLiteral("Margins must be from 0 to 5000 pt.")};
    }
    return {};
}

FormulaAnswer compileFormula(const Formula &formula, std::chrono::milliseconds timeLimit,
                             const std::atomic<bool> *cancelled)
{
    FormulaAnswer answer;
    const QStringList problems = checkFormula(formula);
    if (!problems.isEmpty()) {
        answer.status = FormulaAnswer::SyntaxError;
        answer.errorLog = problems;
        return answer;
    }
    Formula clamped = formula;
    clamped.red = std::clamp(formula.red, 0.0, 1.0);
    clamped.green = std::clamp(formula.green, 0.0, 1.0);
    clamped.blue = std::clamp(formula.blue, 0.0, 1.0);
    const FormulaDocument doc = buildFormulaDocument(clamped);
    Job job;
    job.engine = formula.engine;
    job.document = doc.source;
    job.timeLimit = timeLimit;
    job.cancelled = cancelled;
    const Result run = runTexJob(job);
    switch (run.outcome) {
    case Outcome::Success:
        answer.status = FormulaAnswer::Success;
        answer.pdf = run.pdf;
        answer.baseline = baselineFromLog(run.log).value_or(0.0);
        break;
    case Outcome::TexError:
        answer.status = FormulaAnswer::SyntaxError;
        answer.errorLog = firstTexError(run.log, doc.lines);
        if (answer.errorLog.isEmpty())
            answer.errorLog << QStringLiteral("TeX stopped with an error.");
        break;
    case Outcome::TimedOut:
        answer.status = FormulaAnswer::SyntaxError;
        answer.errorLog << QStringLiteral("Compilation stopped after %1 s; check the formula for endless loops.")
                               .arg(double(timeLimit.count()) / 1000.0);
        break;
    case Outcome::Cancelled:
    case Outcome::EngineMissing:
    case Outcome::Failed:
        answer.status = FormulaAnswer::ServerError;
        if (!run.message.isEmpty())
            answer.errorLog << run.message;
        break;
    }
    return answer;
}

} // namespace texjob
