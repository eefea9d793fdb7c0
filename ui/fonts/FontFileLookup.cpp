/*
 * Turns family names and Times New Roman face names into font file paths, first by trying known
 * file names in folders and then by asking fontconfig. fontFilePathForFamily sends names that
 * begin with Times New Roman to timesNewRomanFaceFile and other names to scanCached, which wraps
 * scanForFamily. Two process-wide caches sit on that route, one keyed by name and one by family,
 * weight and slant, and both keep empty results. Folder lists and Tinos substitutes are worked out
 * afresh on each call.
 */
#include "ui/fonts/FontFileLookup.h"

#include "ui/fonts/FontconfigFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Where a Windows installation keeps these folders, on this system.
const QString kSystemFontsFolder = QStringLiteral("/usr/share/fonts");
const QString kProductFontsFolder = QStringLiteral("/usr/share/tarvequillo/Fonts");

struct Face {
    QString name;
    QStringList files;
};

// Within one folder the file names are tried in the order given, so times.ttf wins over Times New
// Roman.ttf. These four names are also the complete set that timesNewRomanFaceFile accepts.
const std::vector<Face>& timesFaces() {
    static const std::vector<Face> faces = {
        {QStringLiteral("Times New Roman"), {QStringLiteral("times.ttf"), QStringLiteral("Times New Roman.ttf")}},
        {QStringLiteral("Times New Roman Bold"),
         {QStringLiteral("timesbd.ttf"), QStringLiteral("Times New Roman Bold.ttf")}},
        {QStringLiteral("Times New Roman Italic"),
         {QStringLiteral("timesi.ttf"), QStringLiteral("Times New Roman Italic.ttf")}},
        {QStringLiteral("Times New Roman Bold Italic"),
         {QStringLiteral("timesbi.ttf"), QStringLiteral("Times New Roman Bold Italic.ttf")}},
    };
    return faces;
}

// The keys must equal the names in timesFaces letter for letter. Another name yields an empty
// string, which callers read as "no substitute".
const QHash<QString, QString>& tinosFiles() {
    static const QHash<QString, QString> files = {
        {QStringLiteral("Times New Roman"), QStringLiteral("Tinos-Regular.ttf")},
        {QStringLiteral("Times New Roman Bold"), QStringLiteral("Tinos-Bold.ttf")},
        {QStringLiteral("Times New Roman Italic"), QStringLiteral("Tinos-Italic.ttf")},
        {QStringLiteral("Times New Roman Bold Italic"), QStringLiteral("Tinos-BoldItalic.ttf")},
    };
    return files;
}

// The order is the preference, since cjkFallbackFontPath stops at the first family with a file.
// Chinese and English names of a font can both be listed because facesOfFamily compares against
// all the names a face carries.
const char* const kCjkFamilies[] = {
    "宋体-简", "宋体", "SimSun", "微软雅黑", "Microsoft YaHei", "黑体", "SimHei", "HarmonyOS Sans SC",
    "HarmonyOS Sans", "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "Source Han Sans CN", "思源黑体",
    "WenQuanYi Micro Hei",
};

// A process-wide cache that remembers failures as well as results.
template <typename Key, typename Value>
class Cache {
public:
    // No value means the key was never stored; a stored empty value means an earlier search found
    // nothing. The result is a copy made under the lock, so callers hold no reference into the
    // map.
    std::optional<Value> find(const Key& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = map_.find(key);
        if (it == map_.end()) return std::nullopt;
        return it->second;
    }
    void store(const Key& key, const Value& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        // emplace keeps an entry that is already there. The lock is not held during a search, so
        // two threads may both miss and both search; the first result stored stays.
        map_.emplace(key, value);
    }

private:
    std::mutex mutex_;
    std::unordered_map<Key, Value> map_;
};

Cache<std::string, std::string>& familyCache() {
    static Cache<std::string, std::string> cache;
    return cache;
}

Cache<std::string, QString>& scanCache() {
    static Cache<std::string, QString> cache;
    return cache;
}

// Index of the first folder that holds the file; folders.size() when none.
qsizetype folderRank(const QString& path, const QStringList& folders) {
    for (qsizetype i = 0; i < folders.size(); ++i) {
        // The added slash makes this a test for whole folder names: /usr/share/fonts must not
        // claim /usr/share/fonts-extra/a.ttf.
        if (path.startsWith(folders[i] + QLatin1Char('/'))) return i;
    }
    return folders.size();
}

bool styleMatches(int faceWeight, bool faceItalic, int weight, bool italic) {
    // Weights only have to fall on the same side of 500: 600 matches a request for 700, and 500
    // matches one for 400.
    return (faceWeight > 500) == (weight > 500) && faceItalic == italic;
}

QString scanForFamily(const QString& family, int weight, bool italic) {
    std::vector<fontlookup::FontFace> faces = fontlookup::facesOfFamily(family);
    if (faces.empty()) return {};
    const QStringList folders = systemFontFolders();
    // Closest face first: normal width, nearest weight, then folder order and path.
    auto rank = [&](const fontlookup::FontFace& f) {
        // Tuples compare from left to right, so width outranks weight: for weight 400, a face of
        // width 100 and weight 700 gives (0, 300) and sorts before one of width 75 and weight 400
        // with (25, 0). The path comes last to settle ties, whatever order fontconfig lists the
        // faces in.
        return std::make_tuple(std::abs(f.width - 100), std::abs(f.weight - weight), folderRank(f.path, folders), f.path);
    };
    std::sort(faces.begin(), faces.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    // A face of the weight and slant asked for; a Times face file also counts by its name.
    for (const auto& face : faces) {
        if (styleMatches(face.weight, face.italic, weight, italic) ||
            fontlookup::isTimesFaceFile(face.path, weight, italic))
            return face.path;
    }
    // A family that has faces, but none in the style asked for, gives an empty path and not its
    // nearest face.
    return {};
}

}  // namespace

namespace fontlookup {

bool isTimesFaceFile(const QString& filePath, int weight, bool italic) {
    const QString base = QFileInfo(filePath).completeBaseName();
    // Bold and Italic must be in the name exactly when they are asked for, so a bold file is
    // refused for a regular request just as a regular file is for a bold one.
    return base.contains(QStringLiteral("Times New Roman"), Qt::CaseInsensitive) &&
           base.contains(QStringLiteral("Bold"), Qt::CaseInsensitive) == (weight > 500) &&
           base.contains(QStringLiteral("Italic"), Qt::CaseInsensitive) == italic;
}

QString timesFaceFileIn(const QString& faceName, const QStringList& folders) {
    const auto& faces = timesFaces();
    auto face = std::find_if(faces.begin(), faces.end(), [&](const Face& f) { return f.name == faceName; });
    if (face == faces.end()) return {};
    for (const QString& folder : folders) {
        for (const QString& file : face->files) {
            const QString path = QDir(folder).filePath(file);
            if (QFileInfo::exists(path)) return path;
        }
    }
    return {};
}

QString substituteIn(const QString& faceName, const QStringList& folders) {
    const QString file = tinosFiles().value(faceName);
    if (file.isEmpty()) return {};
    // The top level of all folders is tried before any subfolder, so a file lying directly in the
    // last folder beats a nested one in the first.
    for (const QString& folder : folders) {
        const QFileInfo direct(QDir(folder).filePath(file));
        if (direct.isFile()) return direct.absoluteFilePath();
    }
    for (const QString& folder : folders) {
        QDirIterator it(folder, {file}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Name filters ignore case by default, so tinos-bold.ttf would pass the filter for
            // Tinos-Bold.ttf. This comparison insists on the exact spelling.
            if (it.fileName() == file) return QFileInfo(path).absoluteFilePath();
        }
    }
    return {};
}

QStringList searchListFor(const QString& executableFolder, const QStringList& appDataFolders) {
    QStringList candidates;
    // An empty path would make QDir mean the current working directory, so the relative candidates
    // are left out.
    if (!executableFolder.isEmpty()) {
        const QDir exe(executableFolder);
        // For /opt/app/bin these are /opt/app/bin/Fonts, /opt/app/bin/resource/Fonts,
        // /opt/app/resource/Fonts and /opt/resource/Fonts, in that order of preference.
        candidates << exe.filePath(QStringLiteral("Fonts")) << exe.filePath(QStringLiteral("resource/Fonts"))
                   << exe.filePath(QStringLiteral("../resource/Fonts"))
                   << exe.absoluteFilePath(QStringLiteral("../../resource/Fonts"));
    }
    candidates << kProductFontsFolder;
    for (const QString& data : appDataFolders) candidates << QDir(data).filePath(QStringLiteral("Fonts"));

    QStringList list;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.isDir()) continue;
        // absolutePath removes ".." parts, so one folder reached by two spellings is listed once.
        // Symbolic links are not resolved and count as separate folders.
        const QString absolute = QDir(info.absoluteFilePath()).absolutePath();
        if (!list.contains(absolute)) list << absolute;
    }
    return list;
}

}  // namespace fontlookup

// The order matters to callers: timesFaceFileIn takes the first folder with a match, and
// scanForFamily uses the position to choose between equally close faces.
QStringList systemFontFolders() {
    QStringList folders;
    auto add = [&folders](const QString& dir) {
        // Cleaning also strips a trailing slash, which folderRank relies on because it appends its
        // own.
        const QString clean = QDir::cleanPath(dir);
        if (!folders.contains(clean)) folders << clean;
    };
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        if (QFileInfo(dir).isDir()) add(dir);
    }
    for (const QString& dir : fontlookup::configuredFontFolders()) add(dir);
    add(kSystemFontsFolder);  // listed whether it exists or not
    return folders;
}

QStringList fontFolderSearchList() {
    // applicationDirPath needs an application object. Without one the empty string drops the
    // folders relative to the executable.
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return fontlookup::searchListFor(exe, QStandardPaths::standardLocations(QStandardPaths::AppDataLocation));
}

QString timesNewRomanFaceFile(const QString& faceName) {
    QString path = fontlookup::timesFaceFileIn(faceName, systemFontFolders());
    if (!path.isEmpty()) return path;
    // Installed packages keep their files in subfolders: ask fontconfig for the
    // face by its exact family, so that a metric-compatible alias never counts.
    const auto& faces = timesFaces();
    // Only exact face names go on. The tests for Bold and Italic below respect case, so "times new
    // roman bold" would otherwise be taken for the regular face.
    if (std::none_of(faces.begin(), faces.end(), [&](const Face& f) { return f.name == faceName; })) return {};
    const bool bold = faceName.contains(QStringLiteral("Bold"));
    const bool italic = faceName.contains(QStringLiteral("Italic"));
    for (const auto& face : fontlookup::facesOfFamily(QStringLiteral("Times New Roman"))) {
        if (styleMatches(face.weight, face.italic, bold ? 700 : 400, italic)) return face.path;
    }
    return {};
}

QString timesNewRomanSubstitutes(const QString& faceName) {
    QString path = fontlookup::substituteIn(faceName, fontFolderSearchList());
    // A name without a Tinos counterpart stops here, before fontconfig is asked.
    if (!path.isEmpty() || !tinosFiles().contains(faceName)) return path;
    // Tinos installed as a system font (fonts-croscore).
    const QString file = tinosFiles().value(faceName);
    for (const auto& face : fontlookup::facesOfFamily(QStringLiteral("Tinos"))) {
        if (QFileInfo(face.path).fileName() == file) return QFileInfo(face.path).absoluteFilePath();
    }
    return {};
}

namespace {

QString scanCached(const QString& family, int weight, bool italic) {
    // One family has several files, so weight and slant belong to the key, as in "DejaVu
    // Sans|700|0". Case is kept, so two spellings of a family get two entries.
    const std::string key = family.toStdString() + "|" + std::to_string(weight) + "|" + (italic ? "1" : "0");
    if (auto hit = scanCache().find(key)) return *hit;
    const QString path = scanForFamily(family, weight, italic);
    scanCache().store(key, path);
    return path;
}

}  // namespace

QString fontFileByScanning(const QFont& font) {
    // Any style but normal counts as italic, which includes oblique, as in facesOfFamily.
    return scanCached(font.family(), static_cast<int>(font.weight()), font.style() != QFont::StyleNormal);
}

std::string fontFilePathForFamily(const char* family) {
    const std::string name = family ? family : "";
    if (auto hit = familyCache().find(name)) return *hit;
    const QString qname = QString::fromUtf8(name.c_str());
    QString path;
    // The prefix test ignores case but the face names do not: "times new roman" takes this branch
    // and ends with an empty path, without a scan.
    if (qname.startsWith(QStringLiteral("Times New Roman"), Qt::CaseInsensitive)) {
        path = timesNewRomanFaceFile(qname);
    } else {
        // A 12-point font of that family, normal weight and style.
        path = scanCached(qname, QFont::Normal, false);
    }
    const std::string result = path.toStdString();
    familyCache().store(name, result);
    return result;
}

std::string cjkFallbackFontPath() {
    // Misses are cached too, so after the first call the families passed over cost only a map
    // lookup.
    for (const char* family : kCjkFamilies) {
        std::string path = fontFilePathForFamily(family);
        if (!path.empty()) return path;
    }
    return {};
}

bool isTimesNewRomanInstalled() {
    for (const char* face : {"Times New Roman", "Times New Roman Bold", "Times New Roman Italic",
                             "Times New Roman Bold Italic"}) {
        if (fontFilePathForFamily(face).empty()) return false;
    }
    return true;
}
