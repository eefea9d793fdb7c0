#include "mainwindow/RecognisedTextLatex.h"

#include "workspace/LaTeXInsertion.h"

#include <QStringList>

namespace {

// A backslash as math inside the text: it prints the same glyph under
// pdflatex as \textbackslash does, and the preview's engine sets it, where it
// drops \textbackslash unseen. <, > and | go in as math too: pdflatex's
// default text font prints ¡, ¿ and an em dash for them.
QString escapedForText(const QString &line)
{
    QString out;
    out.reserve(line.size() + 8);
    for (const QChar c : line) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("$\\backslash$"); break;
        case '<': out += QStringLiteral("$<$"); break;
        case '>': out += QStringLiteral("$>$"); break;
        case '|': out += QStringLiteral("$|$"); break;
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

QString recognisedLatexForInsertion(const QString &latex)
{
    return endsInControlWord(latex) ? latex + QLatin1Char(' ') : latex;
}
