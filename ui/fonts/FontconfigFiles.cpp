/*
 * Asks fontconfig for the faces of a family and for its font folders, and returns both as Qt
 * values. Both queries take their configuration from config(), which initialises the library once.
 * The fontconfig objects created here are destroyed before returning, after their strings have
 * been copied.
 */
#include "ui/fonts/FontconfigFiles.h"

#include <QDir>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace fontlookup {

namespace {

FcConfig* config() {
    static std::once_flag once;
    std::call_once(once, [] { FcInit(); });
    // The configuration still belongs to fontconfig, so callers must not destroy it.
    return FcConfigGetCurrent();
}

}  // namespace

std::vector<FontFace> facesOfFamily(const QString& family) {
    std::vector<FontFace> out;
    if (family.isEmpty()) return out;
    FcConfig* cfg = config();
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    // The listed patterns carry only the properties named here; one that is read below must be in
    // this list.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    // FcFontList lists without substituting, so a missing family gives no faces and not an alias.
    FcFontSet* set = FcFontList(cfg, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) return out;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FontFace face;
        FcChar8* file = nullptr;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
        face.path = QString::fromUtf8(reinterpret_cast<const char*>(file));
        FcChar8* fam = nullptr;
        bool matches = false;
        for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &fam) == FcResultMatch; ++n) {
            // The loop runs on after a match so that families receives all the names.
            const QString f = QString::fromUtf8(reinterpret_cast<const char*>(fam));
            face.families << f;
            matches = matches || f.compare(family, Qt::CaseInsensitive) == 0;
        }
        // fontconfig also treats blanks as insignificant; the lookup does not.
        if (!matches) continue;
        // A face that reports no weight stays regular. The conversion turns fontconfig's 80 and
        // 200 into 400 and 700.
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
        face.weight = FcWeightToOpenType(weight);
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(p, FC_SLANT, 0, &slant);
        face.italic = slant != FC_SLANT_ROMAN;
        FcPatternGetInteger(p, FC_WIDTH, 0, &face.width);
        out.push_back(std::move(face));
    }
    FcFontSetDestroy(set);
    return out;
}

QStringList configuredFontFolders() {
    QStringList folders;
    FcStrList* dirs = FcConfigGetFontDirs(config());
    if (!dirs) return folders;
    for (FcChar8* d = FcStrListNext(dirs); d; d = FcStrListNext(dirs)) {
        const QString dir = QString::fromUtf8(reinterpret_cast<const char*>(d));
        if (QFileInfo(dir).isDir()) folders << QDir::cleanPath(dir);
    }
    FcStrListDone(dirs);
    // fontconfig lists every scanned folder; keep the roots only.
    QStringList roots;
    for (const QString& dir : folders) {
        bool nested = false;
        for (const QString& other : folders) {
            // With /usr/share/fonts listed, /usr/share/fonts/truetype is dropped; the slash spares
            // /usr/share/fonts-extra.
            if (other != dir && dir.startsWith(other + QLatin1Char('/'))) nested = true;
        }
        if (!nested && !roots.contains(dir)) roots << dir;
    }
    return roots;
}

}  // namespace fontlookup
