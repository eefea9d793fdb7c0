// The visual palette's tables and its images.

#include "ui/AssetIcons.h"
#include "ui/CompiledResources.h"
#include "templates/VisualTemplateTables.h"

#include <QImage>
#include <QMap>
#include <QSet>

#include <climits>

#include <gtest/gtest.h>

namespace {

// Pads with a zero on the left: 5 becomes "05" and 18 stays "18".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Whether the image has ink that is not just faint antialiasing.
bool hasInk(const QImage &image)
{
    // Alpha runs from 0 to 255, so a pixel counts from about a quarter opacity. The scan stops at
    // the first hit, and an image without pixels has no ink.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 64)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(VisualTemplateTables, GroupsByIndex)
{
    // Everything below indexes the table directly, so a wrong count ends the test here.
    ASSERT_EQ(visualTemplateGroupCount(), 20);
    const VisualTemplateGroup *first = visualTemplateGroupAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, QStringLiteral("group01"));
    EXPECT_EQ(first->count, 18);
    // Names count from one and positions from zero: items[0] of group 0 is "group01_01".
    EXPECT_EQ(first->items[0].name, QStringLiteral("group01_01"));
    EXPECT_EQ(first->items[0].action, 0);
    const VisualTemplateGroup *last = visualTemplateGroupAt(19);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->name, QStringLiteral("group20"));
    EXPECT_EQ(last->count, 5);
    EXPECT_EQ(last->items[4].name, QStringLiteral("group20_05"));
    EXPECT_EQ(last->items[4].action, 378);
    // The first index past the end, the first below zero and both extremes of int must all give a
    // null pointer.
    for (int index : {20, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(visualTemplateGroupAt(index), nullptr) << index;
}

TEST(VisualTemplateTables, EveryActionOnceExceptTheSharedOnes)
{
    const int counts[] = {18, 11, 37, 16, 26, 8, 12, 35, 28, 24, 35, 9, 15, 5, 21, 20, 27, 20, 12, 5};
    // Counts how often each action id occurs over all groups. The map is sorted, so its first and
    // last keys are the smallest and largest id.
    QMap<int, int> uses;
    int total = 0;
    for (int g = 0; g < visualTemplateGroupCount(); ++g) {
        const VisualTemplateGroup *group = visualTemplateGroupAt(g);
        EXPECT_EQ(group->name, QStringLiteral("group") + twoDigits(g + 1));
        EXPECT_EQ(group->count, counts[g]) << qPrintable(group->name);
        for (int i = 0; i < group->count; ++i) {
            EXPECT_EQ(group->items[i].name, group->name + QLatin1Char('_') + twoDigits(i + 1));
            ++uses[group->items[i].action];
        }
        total += group->count;
    }
    EXPECT_EQ(total, 384);
    EXPECT_EQ(uses.firstKey(), 0);
    EXPECT_EQ(uses.lastKey(), 378);
    // 379 different keys between 0 and 378 leave no gap. The 384 items are five more than that,
    // one for each shared id that occurs twice.
    EXPECT_EQ(uses.size(), 379);
    const QSet<int> shared{118, 119, 141, 143, 275};
    for (auto it = uses.cbegin(); it != uses.cend(); ++it)
        EXPECT_EQ(it.value(), shared.contains(it.key()) ? 2 : 1) << it.key();

    // The items that break their group's run of ids.
    const struct {
        // Positions count from zero, so {14, 3, 275} is "group15_04". That group starts at 275, so
        // its fourth item would be 278 in a plain run; it repeats 275 instead, and 278 follows one
        // place later.
        int group, item, action;
    } breaks[] = {{6, 4, 118}, {6, 5, 119}, {9, 3, 141}, {9, 20, 143}, {14, 3, 275}, {14, 4, 278}};
    for (const auto &b : breaks)
        EXPECT_EQ(visualTemplateGroupAt(b.group)->items[b.item].action, b.action)
            << qPrintable(visualTemplateGroupAt(b.group)->items[b.item].name);
}

TEST(VisualTemplateTables, QuickRowRepeatsGroupItems)
{
    const VisualTemplateGroup &quick = visualQuickTemplateGroup();
    // Same address on both calls: the group is one lasting object, not built anew, so references
    // to it can be kept.
    EXPECT_EQ(&quick, &visualQuickTemplateGroup());
    EXPECT_EQ(quick.name, QStringLiteral("quick"));
    ASSERT_EQ(quick.count, 17);
    const int actions[] = {178, 136, 116, 83, 126, 0, 12, 66, 211, 212, 213, 246, 272, 251, 255, 256, 257};
    // Gathers the actions of all groups first, so each quick item can be checked for a counterpart
    // there.
    QSet<int> groupActions;
    for (int g = 0; g < visualTemplateGroupCount(); ++g) {
        for (int i = 0; i < visualTemplateGroupAt(g)->count; ++i)
            groupActions.insert(visualTemplateGroupAt(g)->items[i].action);
    }
    for (int i = 0; i < quick.count; ++i) {
        // Quick items share actions with group items but have names of their own, and so their own
        // images at another size.
        EXPECT_EQ(quick.items[i].name, QStringLiteral("tab_") + twoDigits(i + 1));
        EXPECT_EQ(quick.items[i].action, actions[i]) << i;
        EXPECT_TRUE(groupActions.contains(quick.items[i].action)) << i;
    }
}

// Every group, item and quick image at scales 1, 2 and 3, at its cell's size
// and with something drawn.
TEST(VisualTemplateImages, AllExistAtThreeScales)
{
    // Must run before the first image is loaded, as the paths below lead into the compiled
    // resources.
    ensureCompiledResources();
    struct Image {
        QString name;
        QSize size;
    };
    QList<Image> images;
    for (int g = 0; g < visualTemplateGroupCount(); ++g) {
        const VisualTemplateGroup *group = visualTemplateGroupAt(g);
        images.append({group->name, QSize(65, 48)});
        for (int i = 0; i < group->count; ++i)
            images.append({group->items[i].name, QSize(48, 48)});
    }
    const VisualTemplateGroup &quick = visualQuickTemplateGroup();
    for (int i = 0; i < quick.count; ++i)
        images.append({quick.items[i].name, QSize(38, 42)});
    // 20 groups, 384 items and 17 quick buttons make 421.
    ASSERT_EQ(images.size(), 421);

    for (const Image &image : images) {
        // Only group names lack an underscore: "group01" against "group01_01" and "tab_01". This
        // decides which of the two asset folders is asked.
        const bool group = !image.name.contains(QLatin1Char('_'));
        for (int scale = 1; scale <= 3; ++scale) {
            // Scale 1 has no suffix, scale 2 has "@2x". The size is compared in pixels, so a group
            // image at scale 3 must measure 195 by 144.
            const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
            const QString path = group ? tablistAssetPath(image.name, suffix) : visualPaletteAssetPath(image.name, suffix);
            const QImage png(path);
            ASSERT_FALSE(png.isNull()) << qPrintable(path);
            EXPECT_EQ(png.size(), image.size * scale) << qPrintable(path);
            EXPECT_TRUE(hasInk(png)) << qPrintable(path);
        }
    }
    // The buttons find them through the shell's icon lookup.
    EXPECT_FALSE(visualTemplateIcon(QStringLiteral("group14"), nullptr).isNull());
    // Group names go to visualTemplateIcon, while item and quick names go to visualGroupIcon.
    EXPECT_FALSE(visualGroupIcon(QStringLiteral("tab_17"), nullptr).isNull());
    EXPECT_FALSE(visualGroupIcon(QStringLiteral("group19_12"), nullptr).isNull());
}

TEST(VisualTemplateImages, SameActionSameImage)
{
    // Index 14 is "group15" and its items 0 and 3 are _01 and _04. Both entries trigger the same
    // action, so their pictures must agree pixel for pixel.
    const VisualTemplateGroup *integrals = visualTemplateGroupAt(14);
    EXPECT_EQ(integrals->items[0].action, integrals->items[3].action);
    EXPECT_EQ(QImage(visualPaletteAssetPath(QStringLiteral("group15_01"), QStringLiteral("@2x"))),
              QImage(visualPaletteAssetPath(QStringLiteral("group15_04"), QStringLiteral("@2x"))));
}
