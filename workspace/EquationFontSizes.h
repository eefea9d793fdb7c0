#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Font-size names of the preview and the LaTeX engine page. The names are
// translated in the preview panel's context, so a handler can recognise
// "Custom" by its translated text.

// The translated "Custom" item.
QString customFontSizeName();

// "Custom", then (Chinese interface only) the 16 Chinese size names, then
// the 21 point numbers.
QStringList fontSizeNames();

// Name (UTF-8) to size in points; built anew on every call.
QHash<QByteArray, double> fontSizePointsTable();

// The first entry of fontSizeNames() whose size is within 0.01 of points,
// or the size printed in the shortest form with 6 significant digits.
// Taking the list's order makes the choice stable ("小四" before "12").
QString fontSizeNameForPoints(double points);
