#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <string>

// The default math font on this platform when XITS Math is not installed:
// TeX Gyre Termes Math, Times-like with complete MATH data, matching the
// Tinos face that stands in for Times New Roman.
inline constexpr char kPlatformDefaultMathFontName[] = "texgyretermes-math";

// The OpenType math fonts in the product's font folders, by name.
class MathFontCatalog {
public:
    // Built on first use from fontFolderSearchList().
    static const MathFontCatalog& instance();

    // Catalogues every .otf file below the folders; the first file of a name wins.
    explicit MathFontCatalog(const QStringList& folders);

    QString pathFor(const QString& name) const;
    QString nameForPath(const QString& path) const;

    QString defaultName;
    QStringList names;
    QHash<QString, QString> pathByName;
};

// UTF-8 path of the default math font, or empty.
std::string defaultMathFontPath();
