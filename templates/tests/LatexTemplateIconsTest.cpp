// Every palette icon resolves through the asset catalogue at the screen's ratio.

#include "ui/AssetIcons.h"
#include "templates/LatexTemplateSearch.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// True when some pixel is drawn; also gives the pixmap's device-pixel size.
bool hasInk(const QIcon &icon, double ratio, QSize &pixels)
{
    // The ratio is passed explicitly, so the pixmap comes back in device pixels: 48 at ratio 2
    // asks for 96 by 96.
    const QPixmap pixmap = icon.pixmap(QSize(48, 48), ratio);
    // Stored before the scan, so the caller can check the size even when the image turns out
    // blank.
    pixels = pixmap.size();
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

void expectEveryIconAtTheWidgetsRatio()
{
    QWidget widget;
    const double ratio = widget.devicePixelRatioF();
    // Rounded because a fractional ratio need not give whole pixels: 1.25 gives 60, but 1.3 gives
    // 62.4, taken as 62.
    const QSize expected(qRound(48 * ratio), qRound(48 * ratio));
    int checked = 0;
    for (const LatexTemplateCategory *category : latexTemplateCategories) {
        for (qint64 s = 0; s < category->sectionCount; ++s) {
            for (qint64 i = 0; i < category->sections[s]->count; ++i) {
                const QString id = category->sections[s]->items[i].iconId;
                QSize pixels;
                EXPECT_TRUE(hasInk(latexTemplateIcon(id, &widget), ratio, pixels)) << qPrintable(id);
                EXPECT_EQ(pixels, expected) << qPrintable(id);
                ++checked;
            }
        }
    }
    // Without this total, empty or shortened tables would pass, since the loops would simply check
    // fewer icons.
    EXPECT_EQ(checked, 229);
    for (const LatexTemplateTab &tab : templateCategoryTabs) {
        QSize pixels;
        EXPECT_TRUE(hasInk(assetIconForWidget(QLatin1String(tab.iconName), &widget), ratio, pixels)) << tab.iconName;
    }
}

} // namespace

TEST(LatexTemplateIcons, EveryItemAndTabHasAnIcon)
{
    expectEveryIconAtTheWidgetsRatio();
}

TEST(HiDpiLatexTemplateIcons, EveryItemAndTabHasATwiceAsFineIcon)
{
    QWidget widget;
    // Ratios 1 and 1.25 skip here, while 1.5 and 2 run. At ratio 1 this would only repeat the test
    // above.
    if (widget.devicePixelRatioF() < 1.5)
        GTEST_SKIP() << "needs a screen of ratio 2";
    expectEveryIconAtTheWidgetsRatio();
}
