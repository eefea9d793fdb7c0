#include "workspace/LaTeXInsertion.h"

namespace {

// XeLaTeX and LuaLaTeX count every letter into a control word, pdflatex
// only ASCII ones; a space after a control word is skipped in either, so
// taking them all costs nothing.
bool isCommandLetter(QChar c)
{
    return c.isLetter();
}

} // namespace

bool endsInControlWord(const QString &text)
{
    qsizetype i = text.size();
    while (i > 0 && isCommandLetter(text.at(i - 1)))
        --i;
    if (i == text.size() || i == 0 || text.at(i - 1) != QLatin1Char('\\'))
        return false;
    qsizetype slashes = 0;
    for (qsizetype j = i - 1; j >= 0 && text.at(j) == QLatin1Char('\\'); --j)
        ++slashes;
    return slashes % 2 == 1;
}

QString insertionKeepingCommandsApart(const QString &before, const QString &text, const QString &after)
{
    if (text.isEmpty())
        return text;
    QString out = text;
    if (isCommandLetter(text.front()) && endsInControlWord(before))
        out.prepend(QLatin1Char(' '));
    if (!after.isEmpty() && isCommandLetter(after.front()) && endsInControlWord(text))
        out.append(QLatin1Char(' '));
    return out;
}
