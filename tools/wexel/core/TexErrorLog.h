#pragma once
// The first error of a TeX log in the user's terms: TeX's "! " line, then the
// line it stopped on, numbered within the user's preamble or body
// ("body l.1 x+\foo", "preamble l.4 \usepackage{x}").
#include "tools/wexel/core/FormulaDocument.h"

#include <QString>
#include <QStringList>

namespace texjob {

QStringList firstTexError(const QString &log, const SourceLines &lines);

} // namespace texjob
