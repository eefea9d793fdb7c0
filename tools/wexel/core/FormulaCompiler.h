#pragma once
// One formula from request to answer: checks the values, wraps the formula
// into a page, runs TeX and turns the outcome into what the companion
// protocol answers.
#include "tools/wexel/core/FormulaDocument.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <chrono>

namespace texjob {

struct FormulaAnswer {
    enum Status { Success, SyntaxError, ServerError };
    Status status = ServerError;
    QByteArray pdf;
    double baseline = 0;
    QStringList errorLog;
};

// Values that cannot make a page are a syntax error, not a TeX run.
QStringList checkFormula(const Formula &formula);

FormulaAnswer compileFormula(const Formula &formula, std::chrono::milliseconds timeLimit,
                             const std::atomic<bool> *cancelled = nullptr);

} // namespace texjob
