/*
 * Maps math font names, taken from file names and not from font data, to absolute paths and
 * chooses a default. The constructor does all the scanning, and the lookups only read its result,
 * so fonts added later do not appear in an existing catalogue.
 */
#include "ui/fonts/MathFontCatalog.h"

#include "ui/fonts/FontFileLookup.h"
#include "ui/fonts/SystemFontFamilies.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

const QString kPreferredDefault = QStringLiteral("XITSMath-Regular");

QString fontNameOf(const QFileInfo& file) {
    const QString name = file.completeBaseName();
    return name == QStringLiteral("STIXTwoMathRegular") ? QStringLiteral("STIXTwoMath-Regular") : name;
}

}  // namespace

MathFontCatalog::MathFontCatalog(const QStringList& folders) : defaultName(kPreferredDefault) {
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.otf"), QStringLiteral("*.OTF")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            const QString name = fontNameOf(file);
            // QHash::insert would overwrite, so this check is what lets the earlier folder win.
            if (name.isEmpty() || pathByName.contains(name)) continue;
            pathByName.insert(name, file.absoluteFilePath());
        }
    }
    names = pathByName.keys();
    // Hash keys come in no fixed order; sorting makes names.first() below a stable choice.
    sortFontNames(names);
    if (pathByName.contains(kPreferredDefault)) return;
    const QString platformDefault = QString::fromLatin1(kPlatformDefaultMathFontName);
    // With no fonts at all, defaultName stays at the preferred name and pathFor gives an empty
    // path for it.
    if (pathByName.contains(platformDefault)) defaultName = platformDefault;
    else if (!names.isEmpty()) defaultName = names.first();
}

const MathFontCatalog& MathFontCatalog::instance() {
    static const MathFontCatalog catalog(fontFolderSearchList());
    return catalog;
}

QString MathFontCatalog::pathFor(const QString& name) const { return pathByName.value(name); }

QString MathFontCatalog::nameForPath(const QString& path) const {
    // Both sides are made absolute, so a path containing ".." still finds its name.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (auto it = pathByName.cbegin(); it != pathByName.cend(); ++it) {
        if (QFileInfo(it.value()).absoluteFilePath() == wanted) return it.key();
    }
    return {};
}

std::string defaultMathFontPath() {
    const MathFontCatalog& catalog = MathFontCatalog::instance();
    return catalog.pathFor(catalog.defaultName).toStdString();
}
