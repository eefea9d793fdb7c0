/*
 * Checks how an image name and a screen ratio lead to a file, and how the files become pixmaps and
 * icons. The ratio sets the order in which scale suffixes are tried, a name may stand for other
 * file names, and the first file that exists is used. Probe images have a different width for each
 * file, so a width in an expectation tells which file was loaded. Other tests go through the
 * shipped images, and the last one needs a scaled screen.
 */
#include "ui/AssetIcons.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {
// The probe set's files differ in width: @1x 10, plain 11, @2x 20, @3x 30.
int probeWidthAt(double ratio)
{
    // QPixmap::width() counts device pixels, so the result is the width of the file itself
    // whatever ratio the pixmap carries.
    return loadAssetPixmap(QStringLiteral("probe"), ratio).width();
}
int iconPixmapWidth(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    // -1 for an icon without pixmaps, which cannot be mistaken for the width of a real image.
    return sizes.isEmpty() ? -1 : sizes.first().width();
}
} // namespace

TEST(AssetIcons, SuffixOrderByRatio)
{
    const QStringList high{"@3x", "@2x", "@1x", ""}, mid{"@2x", "@3x", "@1x", ""}, low{"@1x", "", "@2x", "@3x"};
    // The rows enclose both switching points: 1.49 is still low and 1.5 is mid, 2.4 is still mid
    // and 2.5 is high. A ratio below 1 is treated like 1.
    const QList<QPair<double, QStringList>> table{
        {1.0, low}, {1.49, low}, {1.5, mid}, {2.0, mid}, {2.4, mid}, {2.5, high}, {3.0, high}, {0.5, low}};
    for (const auto &[ratio, expected] : table)
        EXPECT_EQ(scaleSuffixesForRatio(ratio), expected) << ratio;
}

// The probe has a file for every suffix, so the first suffix of the order decides: 1.49 gives the
// @1x file of width 10, 1.5 the @2x file of width 20. The plain file of width 11 is never reached.
TEST(AssetIcons, LoadsFileOfRatioInSuffixOrder)
{
    EXPECT_EQ(probeWidthAt(1.0), 10);
    EXPECT_EQ(probeWidthAt(1.49), 10);
    EXPECT_EQ(probeWidthAt(1.5), 20);
    EXPECT_EQ(probeWidthAt(2.0), 20);
    EXPECT_EQ(probeWidthAt(2.4), 20);
    EXPECT_EQ(probeWidthAt(2.5), 30);
    EXPECT_EQ(probeWidthAt(3.0), 30);
    // An unknown name gives a null pixmap or icon, not a placeholder, and assetIconForWidget also
    // accepts a null widget.
    EXPECT_TRUE(loadAssetPixmap(QStringLiteral("noSuchImage"), 2.0).isNull());
    EXPECT_TRUE(assetIcon(QStringLiteral("noSuchImage")).isNull());
    EXPECT_TRUE(assetIconForWidget(QStringLiteral("noSuchImage"), nullptr).isNull());
}

TEST(AssetIcons, NameCandidates)
{
    // Candidates are tried from left to right, so the special file name comes before the name
    // itself.
    EXPECT_EQ(assetNameCandidates(QStringLiteral("copy")), (QStringList{"copy_Normal", "copy"}));
    EXPECT_EQ(assetNameCandidates(QStringLiteral("plus3")), (QStringList{"plus2", "plus3"}));
    // The special names are case-sensitive: "Copy" is not mapped to copy_Normal.
    EXPECT_EQ(assetNameCandidates(QStringLiteral("Copy")), (QStringList{"Copy"}));
}

TEST(AssetIcons, ShippedInterfaceImagesResolve)
{
    const QStringList names{
        "Accent", "Bracket", "Fraction", "Function", "Integral", "LargeOperator", "LimitAndLog", "Matrix",
        "Operator", "Radical", "Script", "Symbol", "Bold", "Italic", "EyeClosed", "EyeOpen", "Plus2", "plus3",
        "minus2", "copy", "broom", "eraser", "pencil", "marginHor", "marginIcon", "marginVer", "symbolSet",
        "formulaRecognition", "formulaRecognitionHistory", "textRecognitionIcon", "pluginIcon", "userGuideIcon",
        "formulaRecognition_highlight", "formulaRecognitionHistory_highlight", "textRecognitionIcon_highlight",
        "pluginIcon_highlight", "userGuideIcon_highlight"};
    // Pins the length of the list, so that a name cannot drop out of it unnoticed.
    ASSERT_EQ(names.size(), 37);
    for (const QString &name : names) {
        for (double ratio : {1.0, 1.5, 2.0, 3.0}) {
            const QPixmap pixmap = loadAssetPixmap(name, ratio);
            ASSERT_FALSE(pixmap.isNull()) << name.toStdString() << " at " << ratio;
        }
        const QPixmap one = loadAssetPixmap(name, 1.0), two = loadAssetPixmap(name, 2.0);
        // If the ratio 2 file were missing and the lookup fell back to the scale-1 file, both
        // widths would be equal. Exactly double shows that a real @2x file was found.
        EXPECT_EQ(two.width(), 2 * one.width()) << name.toStdString();
    }
    // The highlight variant is drawn in the accent colour.
    const QImage plain = loadAssetPixmap(QStringLiteral("pluginIcon"), 1).toImage();
    const QImage accent = loadAssetPixmap(QStringLiteral("pluginIcon_highlight"), 1).toImage();
    // QImage compares pixels, so this fails if both names lead to the same picture.
    EXPECT_NE(plain, accent);
}

TEST(AssetIcons, SpecialFileNamesAndScales)
{
    // "copy" is stored as copy_Normal with a plain scale-1 file.
    const QPixmap copy1 = loadAssetPixmap(QStringLiteral("copy"), 1), copy2 = loadAssetPixmap(QStringLiteral("copy"), 2);
    ASSERT_FALSE(copy1.isNull());
    EXPECT_EQ(copy2.width(), 2 * copy1.width());
    // "plus3" holds files named plus2.
    EXPECT_FALSE(loadAssetPixmap(QStringLiteral("plus3"), 3).isNull());
    // EyeOpen has no scale-3 file: ratio 3 falls back to @2x.
    const QPixmap eye3 = loadAssetPixmap(QStringLiteral("EyeOpen"), 3);
    // Equal widths show that the fallback took the @2x file and did not go on to a smaller one.
    EXPECT_EQ(eye3.width(), loadAssetPixmap(QStringLiteral("EyeOpen"), 2).width());
}

TEST(AssetIcons, IconsCarryTheirPixmaps)
{
    const QIcon all = assetIcon(QStringLiteral("probe"));
    EXPECT_EQ(all.availableSizes().size(), 3); // ratios 1, 2, 3 load different files
    EXPECT_FALSE(plusIcon().isNull());

    QWidget widget; // ratio 1 on the test screen
    const QIcon one = assetIconForWidget(QStringLiteral("probe"), &widget);
    EXPECT_EQ(iconPixmapWidth(one), 10);
    EXPECT_EQ(one.pixmap(QSize(10, 10)).devicePixelRatio(), 1.0);
    EXPECT_FALSE(highlightAssetIcon(QStringLiteral("userGuideIcon"), nullptr).isNull());
    // A name without a highlight image gives a null icon; the plain image is not used in its
    // place.
    EXPECT_TRUE(highlightAssetIcon(QStringLiteral("Bold"), nullptr).isNull());
}

TEST(AssetIcons, PaletteIconPaths)
{
    // The name appears twice in the path, as the .imageset folder and as the file, but the scale
    // suffix belongs to the file only.
    EXPECT_EQ(tablistAssetPath(QStringLiteral("group01"), QStringLiteral("@2x")),
              QStringLiteral(":/assets/resource/Assets.xcassets/tablist/group01.imageset/group01@2x.png"));
    EXPECT_EQ(visualPaletteAssetPath(QStringLiteral("tab_03"), QString()),
              QStringLiteral(":/assets/resource/Assets.xcassets/tablist/tab_03.imageset/tab_03.png"));
    // The part before the underscore names the folder, so group03_07 lies under group03, while
    // tab_ names lie under tablist as checked above.
    EXPECT_EQ(visualPaletteAssetPath(QStringLiteral("group03_07"), QStringLiteral("@3x")),
              QStringLiteral(":/assets/resource/Assets.xcassets/group03/group03_07.imageset/group03_07@3x.png"));
    // A name with no underscore, or with nothing before it, has no folder, and the path is empty.
    EXPECT_TRUE(visualPaletteAssetPath(QStringLiteral("plain"), QString()).isEmpty());
    EXPECT_TRUE(visualPaletteAssetPath(QStringLiteral("_lead"), QString()).isEmpty());

    // Each probe image below has its own width, so the number shows which file answered.
    EXPECT_EQ(iconPixmapWidth(latexTemplateIcon(QStringLiteral("probe01"), nullptr)), 12);
    EXPECT_TRUE(latexTemplateIconPresent(QStringLiteral("probe01"), 1.0));
    EXPECT_FALSE(latexTemplateIconPresent(QStringLiteral("noSuchImage"), 1.0));
    EXPECT_EQ(iconPixmapWidth(visualTemplateIcon(QStringLiteral("group99"), nullptr)), 33); // only @3x exists
    EXPECT_EQ(iconPixmapWidth(visualGroupIcon(QStringLiteral("tab_99"), nullptr)), 13);
    EXPECT_EQ(iconPixmapWidth(visualGroupIcon(QStringLiteral("group99_07"), nullptr)), 26);
    // visualTemplateIcon finds an image for this same name above; the group lookup follows other
    // rules and finds none.
    EXPECT_TRUE(visualGroupIcon(QStringLiteral("group99"), nullptr).isNull());
    // An empty mapper gives a null icon.
    EXPECT_TRUE(iconFromPathMapper(QStringLiteral("x"), nullptr, {}).isNull());
}

// Runs in its own ctest entry with QT_SCALE_FACTOR=2.
TEST(HiDpiAssetIcons, WidgetRatioSelectsFileAndSetsRatio)
{
    QWidget widget;
    // 1.5 is the ratio from which the @2x file is tried first, so below it this test would load
    // another file.
    if (widget.devicePixelRatioF() < 1.5)
        GTEST_SKIP() << "needs a screen of ratio 2";
    const QIcon icon = assetIconForWidget(QStringLiteral("probe"), &widget);
    const QPixmap pixmap = icon.pixmap(QSize(10, 10), 2.0);
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    // 10 logical pixels at ratio 2 are 20 device pixels, so the file is used at its own size
    // without scaling.
    EXPECT_EQ(pixmap.width(), 20); // the @2x file
}
