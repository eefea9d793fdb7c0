/*
 * Checks the style sheets as text and by letting Qt parse them on real widgets, then checks the
 * helpers that apply masks, menu styling and scroll bar colours. Qt reports a malformed sheet only
 * as a warning message, so parsing is judged by what WarningCollector gathers. The menu tests have
 * to show the menu and run the event loop, because its mask appears after the popup and goes again
 * on hiding.
 */
#include "ui/StyleSheets.h"
#include "TestSupport.h"

#include <QBitmap>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

TEST(StyleSheets, EveryBuiltSheetParses)
{
    const QList<QPair<const char *, QString>> sheets{
        {"mainWindow", mainWindowStyleSheet()},
        {"scrollBar", scrollBarStyleSheet(QStringLiteral("rgb(237, 240, 250)"))},
        {"colorWell", colorWellStyleSheet(Qt::red)},
        {"previewCombo", previewComboStyleSheet()},
        {"letterRail", previewLetterRailStyleSheet()},
        {"canvas", previewCanvasStyleSheet()},
        {"zoomButton", previewZoomButtonStyleSheet()},
        {"latexEditor", latexEditorStyleSheet()},
        {"engineHost", latexEnginePreviewHostStyleSheet()},
        {"engineToolBar", latexEngineToolBarStyleSheet()},
        {"spinArrows", hiddenSpinArrowsStyleSheet(QStringLiteral("QSpinBox#a, QDoubleSpinBox#b"))},
        {"visualToolBar", visualEquationToolBarStyleSheet()},
    };
    for (const auto &[name, sheet] : sheets) {
        SCOPED_TRACE(name);
        // None of these sheets needs a percent sign of its own, so any left over counts as an
        // argument that was not filled in.
        EXPECT_FALSE(sheet.contains(QLatin1Char('%'))) << "unfilled placeholder";
        // Installed before the sheet is set, and anew for each sheet, so a warning belongs to the
        // sheet named in the trace.
        WarningCollector warnings;
        QWidget host;
        host.setStyleSheet(sheet);
        auto *combo = new QComboBox(&host);
        auto *spin = new QSpinBox(&host);
        auto *edit = new QPlainTextEdit(&host);
        // Polishing makes Qt apply the sheet without showing a window; the children give rules for
        // their types something to match.
        host.ensurePolished();
        combo->ensurePolished();
        spin->ensurePolished();
        edit->ensurePolished();
        EXPECT_TRUE(warnings.messages.isEmpty()) << warnings.messages.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(StyleSheets, ThemeColoursFillMainWindowSheet)
{
    const QString sheet = mainWindowStyleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("background: rgb(237, 240, 250)")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("border-bottom: 2px solid #017aff")));
    // The match is on exact text, down to the two spaces after the brace, so reformatting the
    // sheet breaks it.
    EXPECT_TRUE(sheet.contains(QStringLiteral("QFrame#templateToolBar {  background-color: rgb(246, 248, 254)")));
}

TEST(StyleSheets, ColorWellUsesOpaqueNameAndBlackForInvalid)
{
    EXPECT_TRUE(colorWellStyleSheet(QColor()).contains(QStringLiteral("background-color: #000000")));
    // The alpha of 0x80 is dropped, and the semicolon in the expected text proves that no further
    // digits follow.
    EXPECT_TRUE(colorWellStyleSheet(QColor(0x12, 0x34, 0x56, 0x80)).contains(QStringLiteral("background-color: #123456;")));
}

TEST(StyleSheets, HiddenSpinArrowsCoverEachTrimmedSelector)
{
    // The uneven spaces test the splitting. Untrimmed, the second half of a rule would be
    // detached, as in "QSpinBox#f ::up-arrow", and the space changes what the selector matches.
    const QString sheet = hiddenSpinArrowsStyleSheet(QStringLiteral(" QSpinBox#f ,QDoubleSpinBox#f"));
    for (const char *rule : {"QSpinBox#f::up-arrow", "QSpinBox#f::down-arrow", "QDoubleSpinBox#f::up-arrow",
                             "QDoubleSpinBox#f::down-arrow"})
        EXPECT_TRUE(sheet.contains(QLatin1String(rule))) << rule;
    EXPECT_FALSE(sheet.contains(QStringLiteral("border: 1px"))) << "must not restyle the box itself";
}

TEST(StyleSheets, RoundedMask)
{
    QWidget widget;
    widget.resize(40, 30);
    applyRoundedMask(&widget, 6);
    const QRegion mask = widget.mask();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "corner is cut";
    EXPECT_TRUE(mask.contains(QPoint(20, 15)));

    applyRoundedMask(&widget, 0); // radius 0 leaves the mask alone
    EXPECT_EQ(widget.mask(), mask);

    QWidget empty;
    empty.resize(0, 0);
    // A mask is set first, so the empty one afterwards shows that the call cleared it.
    empty.setMask(QRegion(0, 0, 5, 5));
    applyRoundedMask(&empty, 6);
    EXPECT_TRUE(empty.mask().isEmpty());
    applyRoundedMask(nullptr, 6); // no crash
}

TEST(StyleSheets, PopupMenuStylesSubMenusAndMasksWhileShown)
{
    QMenu menu;
    QMenu *sub = menu.addMenu(QStringLiteral("Sub"));
    sub->addAction(QStringLiteral("Leaf"));
    menu.addAction(QStringLiteral("Item"));
    menu.addMenu(&menu)->setText(QStringLiteral("Self")); // a cycle must not recurse forever
    stylePopupMenu(&menu);
    // Added after styling, so it keeps its own name: styling covers the menus present at the call
    // and does not watch for new ones.
    QMenu *later = menu.addMenu(QStringLiteral("Later"));

    EXPECT_EQ(menu.objectName(), QStringLiteral("equationPreviewPopupMenu"));
    EXPECT_EQ(sub->objectName(), QStringLiteral("equationPreviewPopupMenu"));
    EXPECT_NE(later->objectName(), QStringLiteral("equationPreviewPopupMenu"));
    // A popup need not be the active window, so the Inactive colours matter as well.
    EXPECT_EQ(menu.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0x01, 0x7a, 0xff));
    EXPECT_EQ(menu.font().pixelSize(), 11);
    EXPECT_TRUE(menu.mask().isEmpty());

    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return !menu.mask().isEmpty(); }));
    EXPECT_FALSE(menu.mask().contains(QPoint(0, 0)));
    menu.hide();
    EXPECT_TRUE(menu.mask().isEmpty());
    stylePopupMenu(nullptr);
}

// The blank columns between a sub-menu item's text and its arrow, as shown:
// from the item's right end leftwards, past the arrow's ink to the text's.
int gapBeforeArrow(const QImage &image, const QRect &item)
{
    // A column has ink if one pixel in it is more than half opaque and darker than grey 160;
    // fainter edge pixels count as blank.
    auto inkIn = [&](int x) {
        for (int y = item.top(); y <= item.bottom(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 128 && qGray(pixel) < 160)
                return true;
        }
        return false;
    };
    // For an item from 0 to 120 with arrow ink at 110 to 115 and text ending at 100, x stops at
    // 115, then at 109, and columns 109 to 101 give a gap of 9. The arrow must be one unbroken run
    // of ink columns, or a blank column inside it would be taken for the gap.
    int x = item.right();
    while (x >= item.left() && !inkIn(x))
        --x;
    while (x >= item.left() && inkIn(x))
        --x; // the arrow
    int gap = 0;
    while (x >= item.left() && !inkIn(x)) {
        --x;
        ++gap;
    }
    // An item with no ink at all also ends here with -1, which fails the caller's minimum of 4.
    return x < item.left() ? -1 : gap; // -1: no text left of the arrow
}

// The style sheet's item box leaves no room for a sub-menu's arrow, which
// then sat on the last letter of the menu's widest text.
TEST(StyleSheets, PopupMenuKeepsSubMenuArrowsClearOfTheirText)
{
    const QString longTitle = QStringLiteral("Horizontal alignment within columns");
    // The cases differ in which item sets the menu's width: the long sub-menu title alone, a plain
    // item of the same text, or a plain item longer than both.
    const std::pair<const char *, QString> cases[] = {
        {"sub-menu the widest", QStringLiteral("Create row below")},
        {"a plain item as wide", longTitle},
        {"a plain item wider", longTitle + QStringLiteral(" and more")},
    };
    for (const auto &[what, plain] : cases) {
        QMenu menu;
        menu.addSeparator();
        QMenu *sub = menu.addMenu(QStringLiteral("Matrix Style"));
        sub->addAction(QStringLiteral("Paren"));
        menu.addMenu(longTitle)->addAction(QStringLiteral("Centered"));
        menu.addAction(plain);
        stylePopupMenu(&menu);
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(waitUntil([&] { return menu.isVisible() && !menu.mask().isEmpty(); })) << what;
        const QImage shown = menu.grab().toImage();
        // Item rectangles are in widget coordinates and are used directly as image coordinates,
        // which holds only at a ratio of 1.
        ASSERT_EQ(shown.devicePixelRatio(), 1.0);
        for (QAction *action : menu.actions()) {
            // Separators and plain items have no arrow to measure.
            if (!action->menu())
                continue;
            EXPECT_GE(gapBeforeArrow(shown, menu.actionGeometry(action)), 4)
                << what << ": " << qPrintable(action->text());
        }
        menu.hide();
    }
}

TEST(StyleSheets, ScrollBarWidgetTakesColourInPaletteAndSheet)
{
    QScrollArea area;
    applyScrollBarStyle(&area, QStringLiteral("transparent"));
    for (QScrollBar *bar : {area.verticalScrollBar(), area.horizontalScrollBar()}) {
        // Different colour groups and roles are sampled, so a colour set for just one of them
        // fails.
        EXPECT_EQ(bar->palette().color(QPalette::Disabled, QPalette::Window).alpha(), 0);
        EXPECT_EQ(bar->palette().color(QPalette::Active, QPalette::Base).alpha(), 0);
        EXPECT_TRUE(bar->styleSheet().contains(QStringLiteral("background: transparent")));
    }
    QScrollArea other;
    applyVerticalScrollBarStyle(&other, QStringLiteral("#ffffff"));
    // The vertical variant must leave the horizontal bar without a sheet.
    EXPECT_FALSE(other.verticalScrollBar()->styleSheet().isEmpty());
    EXPECT_TRUE(other.horizontalScrollBar()->styleSheet().isEmpty());
    // A null bar is accepted and must not crash.
    styleScrollBarWidget(nullptr, QStringLiteral("red"));
}
