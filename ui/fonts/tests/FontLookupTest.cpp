/*
 * Checks the font lookups in two ways: against small trees of empty files in temporary folders,
 * where only names and places count, and against the fonts installed on the machine. The first
 * kind calls the functions that take explicit folders and the catalogue constructor. The second
 * goes through the process-wide caches and instances, so it depends on the set-up having installed
 * the expected fonts.
 */
#include "TqTestPaths.h"
#include "ui/fonts/FontFileLookup.h"
#include "ui/fonts/FontconfigFiles.h"
#include "ui/fonts/MathFontCatalog.h"
#include "ui/fonts/SystemFontFamilies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void ensureApp() {
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static.
    static int argc = 1;
    static char name[] = "app_fonts_tests";
    static char* argv[] = {name, nullptr};
    // The object is created only when no application exists yet, and it is left alive until the
    // process ends because later tests use it too.
    static QGuiApplication* app = QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
}

void touch(const QString& path) {
    // QFile::open does not create missing folders, so the parent path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first: with a tail longer than s the subtraction would wrap round
    // and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(FontFileLookup, TimesFaceFilesByFolderThenFileName) {
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    QDir().mkpath(a);
    touch(b + "/timesbd.ttf");
    touch(b + "/Times New Roman Italic.ttf");
    touch(a + "/Times New Roman Italic.ttf");
    // Folder a has neither file name of the bold face, so the search moves on to b.
    EXPECT_EQ(fontlookup::timesFaceFileIn("Times New Roman Bold", {a, b}), QDir(b).filePath("timesbd.ttf"));
    // The folder loop is the outer one: a's second name wins over b's.
    EXPECT_EQ(fontlookup::timesFaceFileIn("Times New Roman Italic", {a, b}), QDir(a).filePath("Times New Roman Italic.ttf"));
    EXPECT_TRUE(fontlookup::timesFaceFileIn("Times New Roman Bold", {a}).isEmpty());
    // Face names respect case, even where the files exist.
    EXPECT_TRUE(fontlookup::timesFaceFileIn("times new roman bold", {a, b}).isEmpty());
    EXPECT_TRUE(fontlookup::timesFaceFileIn("Arial", {a, b}).isEmpty());

    // Lower-case Times passes the prefix test but is no face: empty, without a scan.
    EXPECT_EQ(fontFilePathForFamily("times new roman"), "");
    // Null and the empty string become the same cache key, so they must give the same answer.
    EXPECT_EQ(fontFilePathForFamily(nullptr), fontFilePathForFamily(""));
}

TEST(FontFileLookup, SubstitutesPreferAFolderTopLevelOverSubfolders) {
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    touch(a + "/deep/Tinos-Italic.ttf");
    touch(b + "/Tinos-Italic.ttf");
    // Folder a comes first but holds the file only in a subfolder, so the copy directly in b wins.
    EXPECT_EQ(fontlookup::substituteIn("Times New Roman Italic", {a, b}), QFileInfo(b + "/Tinos-Italic.ttf").absoluteFilePath());
    // With a alone, the second, recursive pass finds the nested file.
    EXPECT_EQ(fontlookup::substituteIn("Times New Roman Italic", {a}),
              QFileInfo(a + "/deep/Tinos-Italic.ttf").absoluteFilePath());
    EXPECT_TRUE(fontlookup::substituteIn("Times New Roman Bold", {a, b}).isEmpty());
    // The argument is a Times face name, not the name of the substitute family.
    EXPECT_TRUE(fontlookup::substituteIn("Tinos", {a, b}).isEmpty());
}

TEST(FontFileLookup, SearchListKeepsExistingFoldersOnce) {
    QTemporaryDir tmp;
    const QString exe = tmp.filePath("app/bin");
    QDir().mkpath(exe + "/Fonts");
    // This folder is reached twice below: as ../resource/Fonts from app/bin, and as Fonts under
    // the data folder app/resource. The count of 1 further down checks that it is listed once.
    QDir().mkpath(tmp.filePath("app/resource/Fonts"));
    const QStringList list = fontlookup::searchListFor(exe, {tmp.filePath("app/resource"), tmp.filePath("missing")});
    // The lower bound allows for the product's system-wide folder, which is listed as well if the
    // machine has it. ASSERT stops the test before the list is indexed.
    ASSERT_GE(list.size(), 2);
    EXPECT_EQ(list[0], QDir(exe + "/Fonts").absolutePath());
    EXPECT_EQ(list[1], QDir(tmp.filePath("app/resource/Fonts")).absolutePath());
    EXPECT_EQ(list.count(QDir(tmp.filePath("app/resource/Fonts")).absolutePath()), 1);
    for (const QString& folder : list) EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // Without inputs only the product's system-wide folder can remain, and an empty path must not
    // slip in.
    EXPECT_FALSE(fontlookup::searchListFor(QString(), {}).contains(QString()));
}

TEST(FontFileLookup, TimesFaceFileNames) {
    const struct {
        const char* file;
        int weight;
        bool italic;
        bool face;
    } cases[] = {
        {"/f/Times New Roman Bold.ttf", 700, false, true},  {"/f/Times New Roman Bold.ttf", 400, false, false},
        {"/f/times new roman.ttf", 400, false, true},       {"/f/Times New Roman Bold Italic.ttf", 700, true, true},
        {"/f/Times New Roman Italic.ttf", 700, true, false}, {"/f/timesbd.ttf", 700, false, false},
    };
    // The failing rows cover a Bold name asked for at 400, an Italic name without Bold asked for
    // at 700, and timesbd.ttf, whose name lacks the words Times New Roman.
    for (const auto& c : cases) EXPECT_EQ(fontlookup::isTimesFaceFile(c.file, c.weight, c.italic), c.face) << c.file;
}

// The machine's own fonts (the set-up installs DejaVu, Tinos and Noto CJK).
TEST(FontFileLookup, InstalledFamiliesAndFallbacks) {
    ensureApp();
    EXPECT_TRUE(endsWith(fontFilePathForFamily("DejaVu Sans"), "/DejaVuSans.ttf")) << fontFilePathForFamily("DejaVu Sans");
    // The other spelling has its own cache entry, so this runs a second scan and shows that the
    // family comparison ignores case.
    EXPECT_TRUE(endsWith(fontFilePathForFamily("dejavu sans"), "/DejaVuSans.ttf"));
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setWeight(QFont::Bold);
    EXPECT_TRUE(fontFileByScanning(bold).endsWith("/DejaVuSans-Bold.ttf")) << fontFileByScanning(bold).toStdString();
    QFont boldItalic = bold;
    boldItalic.setItalic(true);
    // DejaVu calls its slanted face oblique, which the lookup accepts for an italic request.
    EXPECT_TRUE(fontFileByScanning(boldItalic).endsWith("/DejaVuSans-BoldOblique.ttf"));

    EXPECT_EQ(fontFilePathForFamily("No Such Family Anywhere"), "");
    // The repeated call is answered from the cache, where the failure is kept as an empty path.
    EXPECT_EQ(fontFilePathForFamily("No Such Family Anywhere"), "");

    const std::string cjk = cjkFallbackFontPath();
    EXPECT_FALSE(cjk.empty());
    // Which family wins depends on the machine, so only the existence of the file is checked.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(cjk)));

    const QString tinos = timesNewRomanSubstitutes("Times New Roman Italic");
    EXPECT_TRUE(tinos.endsWith("/Tinos-Italic.ttf")) << tinos.toStdString();
    EXPECT_TRUE(QFileInfo(tinos).isAbsolute());
    EXPECT_TRUE(timesNewRomanSubstitutes("Tinos").isEmpty());

    // Tinos stands in for Times New Roman in font matching, never as its file.
    const bool realTimes = !fontlookup::facesOfFamily("Times New Roman").empty();
    // This holds on machines with all four Times faces or with none; a partial set would give
    // faces but count as not installed.
    EXPECT_EQ(isTimesNewRomanInstalled(), realTimes);
    if (!realTimes) {
        EXPECT_EQ(fontFilePathForFamily("Times New Roman Bold"), "");
    }

    QStringList system = systemFontFolders();
    EXPECT_TRUE(system.contains("/usr/share/fonts"));
    // removeDuplicates returns how many entries it removed, so 0 means that the list had no
    // repeats.
    EXPECT_EQ(system.removeDuplicates(), 0);
}

TEST(SystemFontFamilies, FiltersSortsAndMaps) {
    ensureApp();
    // Of these nine names, the "@" name, the empty one and the second "b" are dropped; the label
    // brings the remaining six to seven entries.
    const SystemFontFamilies f({"b", "@Hidden", "Hidden", "A", "", "name10", "name9", "B", "b"});
    // "b" stands before "B" because the two compare as equal and keep their input order, and name9
    // precedes name10 because digits sort by value.
    EXPECT_EQ(f.families, (QStringList{"Unknow", "A", "b", "B", "Hidden", "name9", "name10"}));
    EXPECT_EQ(f.displayNameFor(""), "Unknow");
    EXPECT_EQ(f.familyFor("Unknow"), "");
    EXPECT_EQ(f.familyFor("Hidden"), "Hidden");
    EXPECT_EQ(f.familyFor("Not Installed"), "");
    EXPECT_EQ(f.displayNameFor("Not Installed"), "Not Installed");

    const SystemFontFamilies& installed = SystemFontFamilies::instance();
    EXPECT_EQ(installed.families.value(0), "Unknow");
    EXPECT_TRUE(installed.families.contains("DejaVu Sans"));
    // Equal addresses show that the second call returns the same object and builds no new list.
    EXPECT_EQ(&installed, &SystemFontFamilies::instance());
}

TEST(MathFontCatalog, NamesDefaultsAndFirstFolderWins) {
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    // The tree covers a renamed font, an upper-case extension, a subfolder, a file that is no font
    // and a name present in both folders.
    touch(a + "/STIXTwoMathRegular.otf");
    touch(a + "/XITSMath-Regular.OTF");
    touch(a + "/sub/Other.otf");
    touch(a + "/notes.txt");
    touch(b + "/Other.otf");
    const MathFontCatalog both({a, b});
    EXPECT_EQ(both.names, (QStringList{"Other", "STIXTwoMath-Regular", "XITSMath-Regular"}));
    EXPECT_EQ(both.defaultName, "XITSMath-Regular");
    EXPECT_EQ(both.pathFor("Other"), QFileInfo(a + "/sub/Other.otf").absoluteFilePath());
    EXPECT_EQ(both.nameForPath(a + "/sub/../sub/Other.otf"), "Other");
    // The copy in b lost to the one in a, so its path is not in the catalogue and has no name.
    EXPECT_EQ(both.nameForPath(b + "/Other.otf"), "");
    EXPECT_EQ(both.pathFor("Missing"), "");

    const MathFontCatalog noXits({b});
    // Neither preferred font is there, so the first name in sorted order becomes the default.
    EXPECT_EQ(noXits.defaultName, "Other");
    touch(b + "/texgyretermes-math.otf");
    // A new catalogue is needed because noXits scanned the folder before this file existed.
    // "Other" still sorts first, so the result shows that the platform default is chosen by name
    // and not by position.
    const MathFontCatalog platformDefault({b});
    EXPECT_EQ(platformDefault.defaultName, "texgyretermes-math");
    const MathFontCatalog empty({tmp.filePath("none")});
    EXPECT_TRUE(empty.names.isEmpty());
    // A missing folder adds nothing, and the default name remains although it has no path.
    EXPECT_EQ(empty.defaultName, "XITSMath-Regular");
    EXPECT_EQ(empty.pathFor(empty.defaultName), "");
}

// The build puts the product's font folder beside the executable; without
// an XITS file its default is TeX Gyre Termes Math, and the other math
// fonts of the set-up are offered.
TEST(MathFontCatalog, ShippedMathFontIsTheDefault) {
    const QString exeDir = QStringLiteral(TQ_BINARY_DIR) + "/app";
    // The folder exists only after the build resources are assembled, so its absence skips the
    // test and does not fail it.
    if (!QFileInfo(exeDir + "/Fonts/texgyretermes-math.otf").exists())
        GTEST_SKIP() << "build-resources not assembled; run tools/setup/install.sh";
    // Passing the executable folder explicitly makes its Fonts folder the first candidate,
    // wherever the test program itself lies.
    const MathFontCatalog catalog(fontlookup::searchListFor(exeDir, {}));
    EXPECT_EQ(catalog.defaultName, "texgyretermes-math");
    EXPECT_TRUE(QFileInfo(catalog.pathFor(catalog.defaultName)).isFile());
    for (const char* name : {"latinmodern-math", "texgyrepagella-math", "texgyrebonum-math", "texgyreschola-math",
                             "texgyredejavu-math", "STIXMath-Regular"})
        EXPECT_TRUE(catalog.names.contains(name)) << name;
}
