#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace fontlookup {

// One face of a font file as fontconfig lists it.
struct FontFace {
    QString path;
    QStringList families;  // every family name the face carries (localised names too)
    int weight = 400;      // OpenType scale: 400 regular, 700 bold
    bool italic = false;   // italic or oblique
    int width = 100;       // fontconfig width: 100 normal, below condensed, above expanded
};

// Every installed face one of whose family names equals `family`, ignoring case.
std::vector<FontFace> facesOfFamily(const QString& family);

// The top-level font folders of the fontconfig configuration that exist.
QStringList configuredFontFolders();

}  // namespace fontlookup
