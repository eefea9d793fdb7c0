/*
 * Builds the font-size menu and converts between its names and points. The menu list and the
 * lookup table come from the same two arrays, so a menu name other than "Custom" has its size in
 * the table; the reverse lookup walks the list in menu order.
 */
#include "workspace/EquationFontSizes.h"

#include "ui/AppLocale.h"

#include <QCoreApplication>

#include <cmath>

namespace {

struct NamedSize {
    const char *name;
    double points;
};

// Chinese type sizes, largest first.
constexpr NamedSize chineseSizes[] = {
    {"初号", 42}, {"小初", 36}, {"一号", 26}, {"小一", 24}, {"二号", 22}, {"小二", 18},
    {"三号", 16}, {"小三", 15}, {"四号", 14}, {"小四", 12}, {"五号", 10.5}, {"小五", 9},
    {"六号", 7.5}, {"小六", 6.5}, {"七号", 5.5}, {"八号", 5},
};

// Kept as text so that the menu label and the table key are the same characters; the number is
// parsed from it.
constexpr const char *pointSizes[] = {
    "5", "5.5", "6.5", "7.5", "8", "9", "10", "10.5", "11", "12", "14",
    "16", "18", "20", "22", "24", "26", "28", "36", "48", "72",
};

} // namespace

QString customFontSizeName()
{
    return QCoreApplication::translate("EquationPreviewPanel", "Custom");
}

QStringList fontSizeNames()
{
    QStringList names{customFontSizeName()};
    if (AppLocale::instance().isChinese())
        for (const NamedSize &size : chineseSizes)
            names << QString::fromUtf8(size.name);
    for (const char *size : pointSizes)
        names << QString::fromLatin1(size);
    return names;
}

QHash<QByteArray, double> fontSizePointsTable()
{
    QHash<QByteArray, double> table;
    if (AppLocale::instance().isChinese())
        for (const NamedSize &size : chineseSizes)
            table.insert(QByteArray(size.name), size.points);
    for (const char *size : pointSizes)
        table.insert(QByteArray(size), QByteArray(size).toDouble());
    return table;
}

// "Custom" has no table entry and is passed over. 10.5 gives "五号" in the Chinese interface and
// "10.5" otherwise; 13 is in neither array and comes back as "13".
QString fontSizeNameForPoints(double points)
{
    const QHash<QByteArray, double> table = fontSizePointsTable();
    for (const QString &name : fontSizeNames()) {
        const auto found = table.constFind(name.toUtf8());
        if (found != table.constEnd() && std::abs(found.value() - points) < 0.01)
            return name;
    }
    return QString::number(points, 'g', 6);
}
