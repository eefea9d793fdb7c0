#include "mainwindow/RecognisedTextLatex.h"

#include <QStringList>

namespace {

QString escapedForText(const QString &line)
{
    QString out;
    out.reserve(line.size() + 8);
    for (const QChar c : line) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\textbackslash{}"); break;
        case '{': out += QStringLiteral("\\{"); break;
        case '}': out += QStringLiteral("\\}"); break;
        case '$': out += QStringLiteral("\\$"); break;
        case '&': out += QStringLiteral("\\&"); break;
        case '#': out += QStringLiteral("\\#"); break;
        case '%': out += QStringLiteral("\\%"); break;
        case '_': out += QStringLiteral("\\_"); break;
        case '^': out += QStringLiteral("\\textasciicircum{}"); break;
        case '~': out += QStringLiteral("\\textasciitilde{}"); break;
        case '\t': out += QLatin1Char(' '); break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace

QString recognisedTextAsLatex(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString trimmed = line;
        if (trimmed.endsWith(QLatin1Char('\r')))
            trimmed.chop(1);
        if (trimmed.trimmed().isEmpty())
            continue;
        lines << QStringLiteral("\\text{") + escapedForText(trimmed) + QLatin1Char('}');
    }
    // A line break of its own keeps the lines apart in the display.
    return lines.join(QStringLiteral(" \\\\\n"));
}
