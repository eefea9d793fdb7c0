/*
 * Colours one line per call by scanning it left to right with a small state machine. The state
 * left by the previous line decides whether the scan begins in normal text, in a comment
 * environment or in one of four kinds of math, and the final state is stored for the next line.
 * Each branch colours a token, moves past it and restarts the loop, so the order of the tests
 * decides which reading wins. Backslash parity is computed beforehand and tells real delimiters
 * from escaped ones.
 */
#include "workspace/LatexSyntaxHighlighter.h"

#include <QColor>
#include <QStringView>

namespace {

QTextCharFormat solidFormat(const char *colour, bool bold = false)
{
    QTextCharFormat format;
    format.setForeground(QColor(QLatin1String(colour)));
    if (bold)
        format.setFontWeight(700);
    return format;
}

bool isControlSymbol(QChar c)
{
    // These characters form a two-character command with the backslash before them, so "\%" is
    // coloured whole.
    switch (c.unicode()) {
    case '#': case '$': case '%': case '&': case '\\': case '^': case '_': case '~':
        return true;
    default:
        return false;
    }
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    // "@" counts as a letter, so internal names such as "\@startsection" are coloured as one
    // command.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '@';
}

bool startsAt(QStringView text, qsizetype p, QStringView what)
{
    // The length test comes first because sliced() requires the range to lie inside the text.
    return text.size() - p >= what.size() && text.sliced(p, what.size()) == what;
}

// End of a control sequence whose backslash is at p: one control-symbol
// character, or a run of name characters (none for a lone backslash).
qsizetype controlSequenceEnd(QStringView text, qsizetype p)
{
    // For "\alpha1" at 0 the result is 6, just before the digit. For "\," it is 1, so only the
    // backslash is coloured; callers still advance by at least one character.
    qsizetype e = p + 1;
    const qsizetype n = text.size();
    if (e < n && isControlSymbol(text[e]))
        return e + 1;
    while (e < n && isNameChar(text[e]))
        ++e;
    return e;
}

} // namespace

LatexSyntaxHighlighter::LatexSyntaxHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
    , commentFormat(solidFormat("#47a64a"))
    , magicCommentFormat(solidFormat("#555580"))
    , commandFormat(solidFormat("#b32ba6"))
    , environmentFormat(solidFormat("#0095ff", true))
    , bracketFormat(solidFormat("#a8a8a8"))
    , escapedBraceFormat(solidFormat("#ff0088"))
    , mathDelimiterFormat(solidFormat("#509600"))
    , mathCommandFormat(solidFormat("#808000"))
    , alignmentFormat(solidFormat("#0055ff", true))
{
}

bool LatexSyntaxHighlighter::isMagicCommentLine(const QString &line)
{
    if (line.startsWith(QLatin1String("%&")))
        return true;
    if (!line.startsWith(QLatin1Char('%')))
        return false;
    // At most one space is skipped: "%!TeX" and "% !TeX" match, but two spaces do not. The
    // keyword's case must match as well.
    QStringView rest = QStringView(line).sliced(1);
    if (rest.startsWith(QLatin1Char(' ')))
        rest = rest.sliced(1);
    return rest.startsWith(u"!TeX") || rest.startsWith(u"!TEX") || rest.startsWith(u"!BIB");
}

void LatexSyntaxHighlighter::highlightBlock(const QString &line)
{
    // Qt gives -1 when there is no previous line or it has no state yet.
    int s = previousBlockState();
    if (s < 0)
        s = Normal;
    const QStringView text(line);
    const qsizetype n = text.size();
    // An empty line passes the state on, so math or a comment environment stays open across it.
    if (n == 0) {
        setCurrentBlockState(s);
        return;
    }

    // escapedAt[p] is 1 when an odd run of backslashes ends right before p.
    // One forward pass keeps the escape test constant-time: scanning back
    // from every position is quadratic on long backslash runs.
    escapedAt.assign(std::size_t(n) + 1, 0);
    // In "\%" the entry for "%" is 1, so it is escaped. In "\\%" the two backslashes pair up, the
    // entry returns to 0 and the "%" starts a comment.
    for (qsizetype i = 0; i < n; ++i)
        escapedAt[std::size_t(i + 1)] = text[i] == QLatin1Char('\\') ? escapedAt[std::size_t(i)] ^ 1 : 0;
    auto unescaped = [this](qsizetype p) { return escapedAt[std::size_t(p)] == 0; };
    auto colour = [this](qsizetype from, qsizetype count, const QTextCharFormat &format) {
        if (count > 0)
            setFormat(int(from), int(count), format);
    };

    qsizetype p = 0;
    while (p < n) {
        const QChar c = text[p];
        if (s == CommentEnvironment) {
            // Inside a comment environment only this closing text has meaning; "%", "$" and
            // backslashes are not examined. It is 13 characters long.
            if (startsAt(text, p, u"\\end{comment}")) {
                colour(p, 13, environmentFormat);
                s = Normal;
                p += 13;
                continue;
            }
            colour(p, n - p, commentFormat);
            break;
        }

        // Relies on the four math states being numbered consecutively, from 2 to 5. A state
        // inserted among them would be treated as math.
        if (s >= InlineDollarMath && s <= DisplayBracketMath) {
            if (c == QLatin1Char('%') && unescaped(p)) {
                // Only the rest of this line is a comment; the math state is kept, so the formula
                // continues on the next line.
                colour(p, n - p, commentFormat);
                break;
            }
            qsizetype closeLength = 0;
            if (s == InlineDollarMath && c == QLatin1Char('$'))
                closeLength = 1;
            else if (s == DisplayDollarMath && startsAt(text, p, u"$$"))
                closeLength = 2;
            else if (s == InlineParenMath && startsAt(text, p, u"\\)"))
                closeLength = 2;
            else if (s == DisplayBracketMath && startsAt(text, p, u"\\]"))
                closeLength = 2;
            // An escaped "\$" does not close the math. Neither does a single "$" inside "$$" math,
            // where closeLength stays 0.
            if (closeLength > 0 && unescaped(p)) {
                colour(p, closeLength, mathDelimiterFormat);
                s = Normal;
                p += closeLength;
                continue;
            }
            if (c == QLatin1Char('&') && unescaped(p)) {
                colour(p, 1, alignmentFormat);
                ++p;
                continue;
            }
            if (c == QLatin1Char('\\') && unescaped(p)) {
                const qsizetype e = controlSequenceEnd(text, p);
                colour(p, e - p, mathCommandFormat);
                p = e;
                continue;
            }
            ++p;
            continue;
        }

        // Normal text (and any unknown state).
        if (startsAt(text, p, u"\\begin{comment}")) {
            colour(p, 15, environmentFormat);
            // Looks for the end on the same line first. If it is found, the scan goes on behind it
            // in normal state; otherwise the rest is comment and the state carries over.
            const qsizetype q = text.indexOf(u"\\end{comment}", p + 15);
            if (q < 0) {
                colour(p + 15, n - p - 15, commentFormat);
                s = CommentEnvironment;
                break;
            }
            colour(p + 15, q - p - 15, commentFormat);
            colour(q, 13, environmentFormat);
            p = q + 13;
            continue;
        }
        if (c == QLatin1Char('%') && unescaped(p)) {
            // Magic comments count only from the first column, and only when the line starts in
            // normal state.
            if (p == 0 && isMagicCommentLine(line))
                colour(0, n, magicCommentFormat);
            else
                colour(p, n - p, commentFormat);
            break;
        }
        if (c == QLatin1Char('$') && unescaped(p)) {
            // The double form is tested first, so "$$" opens display math and is not read as an
            // empty inline formula.
            const bool display = startsAt(text, p, u"$$");
            const qsizetype length = display ? 2 : 1;
            colour(p, length, mathDelimiterFormat);
            s = display ? DisplayDollarMath : InlineDollarMath;
            p += length;
            continue;
        }
        // Must precede the general command branch, which would colour the backslash alone and
        // never enter math.
        if (c == QLatin1Char('\\') && unescaped(p) && p + 1 < n
            && (text[p + 1] == QLatin1Char('(') || text[p + 1] == QLatin1Char('['))) {
            colour(p, 2, mathDelimiterFormat);
            s = text[p + 1] == QLatin1Char('(') ? InlineParenMath : DisplayBracketMath;
            p += 2;
            continue;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('[') || c == QLatin1Char(']')) {
            colour(p, 1, bracketFormat);
            ++p;
            continue;
        }
        if (c == QLatin1Char('\\') && unescaped(p)) {
            // An unmatched "\)" or "\]": the openers were taken above.
            if (startsAt(text, p, u"\\)") || startsAt(text, p, u"\\]")) {
                // Steps over the backslash only, so the next round gives "]" the bracket colour
                // and leaves ")" plain.
                ++p;
                continue;
            }
            if (startsAt(text, p, u"\\begin{") || startsAt(text, p, u"\\end{")) {
                // While the closing brace is still missing, the colour runs to the end of the
                // line.
                const qsizetype close = text.indexOf(QLatin1Char('}'), p);
                const qsizetype end = close < 0 ? n : close + 1;
                colour(p, end - p, environmentFormat);
                p = end;
                continue;
            }
            if (p + 1 < n && (text[p + 1] == QLatin1Char('{') || text[p + 1] == QLatin1Char('}'))) {
                colour(p, 2, escapedBraceFormat);
                p += 2;
                continue;
            }
            const qsizetype e = controlSequenceEnd(text, p);
            colour(p, e - p, commandFormat);
            p = e;
            continue;
        }
        ++p;
    }
    // Qt goes on to rehighlight the following line when this value differs from before, which is
    // how opening or closing math spreads downwards.
    setCurrentBlockState(s);
}
