#include "tools/wexel/core/FormulaCompiler.h"

#include "tools/wexel/core/PdfInkBox.h"
#include "tools/wexel/core/TexErrorLog.h"

#include <algorithm>
#include <cmath>

namespace texjob {
namespace {

constexpr double kMaxFontSize = 1000;
constexpr double kMaxMargin = 5000;
// Clear edge every picture keeps around its ink, PDF points: a pixel or
// more at one pixel per point, however a renderer hints the glyphs.
constexpr double kInkClear = 2;

// How much each margin must grow for the page to hold all of its ink with
// a clear edge: TeX sizes the page from boxes, and ink may reach past them
// (italic overhangs, limits and glyphs deeper than their box). False when
// the page holds it already or the ink cannot be measured.
bool marginsForInk(const Result &run, std::chrono::milliseconds timeLimit, Formula &grown)
{
    const auto page = pageSizeFromLog(run.log);
    const auto ink = page ? pdfInkBox(run.pdf, timeLimit) : std::nullopt;
    if (!ink)
        return false;
    const auto [width, height] = *page;
    const auto need = [](double d) { return d > 1e-3 ? std::ceil(d * 100) / 100 : 0.0; };
    const double left = need(kInkClear - ink->left), right = need(ink->right + kInkClear - width);
    const double bottom = need(kInkClear - ink->bottom), top = need(ink->top + kInkClear - height);
    if (left + right + bottom + top == 0)
        return false;
    grown.leftMargin += left;
    grown.rightMargin += right;
    grown.topMargin += top;
    grown.bottomMargin += bottom;
    return true;
}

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
    const auto started = std::chrono::steady_clock::now();
    const FormulaDocument doc = buildFormulaDocument(clamped);
    Job job;
    job.engine = formula.engine;
    job.document = doc.source;
    job.timeLimit = timeLimit;
    job.cancelled = cancelled;
    Result run = runTexJob(job);
    if (run.outcome == Outcome::Success) {
        // Once more with the margins that hold all the ink, in the time left.
        const auto left = [&] {
            return timeLimit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - started);
        };
        Formula grown = clamped;
        if (left().count() > 0 && marginsForInk(run, left(), grown) && left().count() > 0) {
            job.document = buildFormulaDocument(grown).source;
            job.timeLimit = left();
            // The first page stands when the second run does not finish.
            if (Result fitted = runTexJob(job); fitted.outcome == Outcome::Success)
                run = std::move(fitted);
        }
    }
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
