#pragma once

#include <QHash>
#include <QString>

#include <span>

// A named entry of the tool bar's size list and its size in points.
struct FontSizeName {
    const char *name; // UTF-8
    double points;
};

// The Chinese size names, largest first, as the Chinese interface lists them.
std::span<const FontSizeName> chineseFontSizeNames();
// The numeric entries of the size list, smallest first.
std::span<const FontSizeName> numericFontSizeNames();
// Every name above, Chinese and numeric, mapped to its points (37 entries).
const QHash<QString, double> &fontSizeNameTable();

// A size for the size label and menu: fixed with 5 decimals, trailing zeros
// and then a trailing point removed. Always written with "." so the trimming
// works in every locale.
QString formatSizeNumber(double x);
