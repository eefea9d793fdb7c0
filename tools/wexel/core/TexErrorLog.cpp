/*
 * Finds the first log line that begins with "! ", then the first "l.<number>" line after it, and
 * turns that number into one of the user's with the ranges recorded while the document was built.
 * A log without an error line gives an empty list.
 */
#include "tools/wexel/core/TexErrorLog.h"

#include <QRegularExpression>

namespace texjob {

QStringList firstTexError(const QString &log, const SourceLines &lines)
{
    const QStringList logLines = log.split(QLatin1Char('\n'));
    qsizetype bang = -1;
    for (qsizetype i = 0; i < logLines.size(); ++i) {
        if (logLines[i].startsWith(QLatin1String("! "))) {
            bang = i;
            break;
        }
    }
    if (bang < 0)
        return {};
    QStringList out{logLines[bang].trimmed()};
    static const QRegularExpression context(QStringLiteral("^l\\.(\\d+) ?(.*)$"));
    for (qsizetype i = bang + 1; i < logLines.size(); ++i) {
        const auto match = context.match(logLines[i]);
        if (!match.hasMatch())
            continue;
        int n = match.captured(1).toInt();
        QString text = match.captured(2).trimmed();
        // TeX often notices a fault only on the line after it (\usepackage
        // looks ahead for a date): blame the user's last line, not ours.
        if (n == lines.preambleFirst + lines.preambleCount || n == lines.bodyFirst + lines.bodyCount) {
            --n;
            text.clear();
        }
        if (n >= lines.bodyFirst && n < lines.bodyFirst + lines.bodyCount)
            out << QStringLiteral("body l.%1 %2").arg(n - lines.bodyFirst + 1).arg(text).trimmed();
        else if (n >= lines.preambleFirst && n < lines.preambleFirst + lines.preambleCount)
            out << QStringLiteral("preamble l.%1 %2").arg(n - lines.preambleFirst + 1).arg(text).trimmed();
        else if (!text.isEmpty())
            out << text;
        break;
    }
    return out;
}

} // namespace texjob
