/*
 * Keeps two fixed lists of font size names with their point sizes, hands each out as a span, and
 * merges both into one hash for looking up the points by name. The spans view static arrays, so
 * they stay valid for the whole run and nothing is copied.
 */
#include "editor/frontend/VisualEquationFontSizeNames.h"

namespace {

const FontSizeName chineseNames[] = {
    {"初号", 42}, {"小初", 36}, {"一号", 26}, {"小一", 24}, {"二号", 22}, {"小二", 18},
    {"三号", 16}, {"小三", 15}, {"四号", 14}, {"小四", 12}, {"五号", 10.5}, {"小五", 9},
    {"六号", 7.5}, {"小六", 6.5}, {"七号", 5.5}, {"八号", 5},
};

const FontSizeName numericNames[] = {
    {"5", 5}, {"5.5", 5.5}, {"6.5", 6.5}, {"7.5", 7.5}, {"8", 8}, {"9", 9}, {"10", 10},
    {"10.5", 10.5}, {"11", 11}, {"12", 12}, {"14", 14}, {"16", 16}, {"18", 18}, {"20", 20},
    {"22", 22}, {"24", 24}, {"26", 26}, {"28", 28}, {"36", 36}, {"48", 48}, {"72", 72},
};

} // namespace

std::span<const FontSizeName> chineseFontSizeNames()
{
    return chineseNames;
}

std::span<const FontSizeName> numericFontSizeNames()
{
    return numericNames;
}

const QHash<QString, double> &fontSizeNameTable()
{
    // Built on the first call and then shared. The lists have no name in common, so the second
    // loop replaces nothing: 小四 and 12 are separate keys that both give 12.
    static const QHash<QString, double> table = [] {
        QHash<QString, double> byName;
        for (const FontSizeName &entry : chineseNames)
            byName.insert(QString::fromUtf8(entry.name), entry.points);
        for (const FontSizeName &entry : numericNames)
            byName.insert(QString::fromUtf8(entry.name), entry.points);
        return byName;
    }();
    return table;
}

QString formatSizeNumber(double x)
{
    // 12 becomes 12.00000, loses its zeros and then the point; 10.5 becomes 10.50000 and stops at
    // 10.5.
    QString text = QString::number(x, 'f', 5);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}
