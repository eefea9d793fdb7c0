/*
 * Checks the preview's combo boxes, spin box and style check box by what they paint and where
 * their popups land. Most painting tests grab a control into an image and look for the darkest,
 * lightest or accent-coloured pixels in a small rectangle, which avoids comparing whole pictures.
 * The popup tests read sizes, scroll positions and coordinates from the live widgets instead. The
 * tests use the fixture's window as the parent of their controls, so it has to outlive them.
 */
#include "workspace/tests/WorkspaceTestSupport.h"
#include "cmake/TqQtWait.h"
#include "workspace/EquationPreviewStyleCheckBox.h"
#include "ui/PreviewControls.h"
#include "ui/StyleSheets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using workspacetest::app;
using workspacetest::ApplicationFirst;
using workspacetest::differingPixels;


// An unweighted channel sum from 0 to 765. White gives 765 and the disabled grey (245, 245, 247)
// gives 737, so the limit of 700 used below counts both as light.
int lightness(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

// The darkest and the lightest pixel of a rectangle.
std::pair<QRgb, QRgb> extremes(const QImage &image, const QRect &r)
{
    // The seeds are the opposite ends of the scale, so the first differing pixel replaces them. An
    // empty rectangle returns the seeds themselves, white as darkest and black as lightest, which
    // is why callers check for empty rectangles first.
    QRgb darkest = 0xFFFFFFFF, lightest = 0xFF000000;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // The rectangle must lie inside the image, and its coordinates are used directly as
            // image pixels.
            const QRgb c = image.pixel(x, y);
            if (lightness(c) < lightness(darkest))
                darkest = c;
            if (lightness(c) > lightness(lightest))
                lightest = c;
        }
    return {darkest, lightest};
}

// Blends a translucent colour onto an opaque one, as the painter does, and rounds to the nearest
// integer. The enabled arrow (60, 60, 67, alpha 140) over white gives 60 * 140/255 + 115 = 148 for
// red, and (148, 148, 152) in all.
QRgb over(QColor top, QColor below)
{
    const double a = top.alphaF();
    return qRgb(int(top.red() * a + below.red() * (1 - a) + 0.5), int(top.green() * a + below.green() * (1 - a) + 0.5),
                int(top.blue() * a + below.blue() * (1 - a) + 0.5));
}

// A difference of up to 3 per channel is allowed, to absorb rounding in blending and smoothed
// edges.
void expectNear(QRgb actual, QRgb expected, const char *what)
{
    EXPECT_LE(std::abs(qRed(actual) - qRed(expected)), 3) << what;
    EXPECT_LE(std::abs(qGreen(actual) - qGreen(expected)), 3) << what;
    EXPECT_LE(std::abs(qBlue(actual) - qBlue(expected)), 3) << what;
}

QImage grabbed(QWidget *w)
{
    // RGB32 pixels read back as fully opaque, so they can be compared directly with QColor::rgb().
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect comboArrow(EquationPreviewComboBox *combo)
{
    // The style computes the arrow's place from this option, so it must describe the combo as it
    // is now, including whether it is editable.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
}

// Pixels of the accent colour in one row of a rectangle.
int accentPixelsInRow(const QImage &image, const QRect &r, int y)
{
    int n = 0;
    // Needs strong blue and weak red together. White fails on red, and the grey arrow fails on
    // blue, with about 152.
    for (int x = r.left(); x <= r.right(); ++x)
        n += qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 120;
    return n;
}

int darkPixelsInRow(const QImage &image, const QRect &r, int y)
{
    int n = 0;
    for (int x = r.left(); x <= r.right(); ++x)
        n += lightness(image.pixel(x, y)) < 700;
    return n;
}

// Base classes are constructed before members, so ApplicationFirst comes before the window. That
// order matters because a QWidget cannot be created without a QApplication.
struct PreviewControlsTest : ::testing::Test, ApplicationFirst
{
    QWidget window;
};

TEST_F(PreviewControlsTest, ArrowsTakeTheStateColours)
{
    auto *combo = createPreviewComboBox(&window, 26);
    combo->addItems({QStringLiteral("text"), QStringLiteral("path")});
    combo->setGeometry(10, 10, 90, 26);
    auto *spin = createPreviewSpinBox(&window, 26);
    spin->setGeometry(10, 50, 54, 26);
    window.resize(200, 100);
    window.show();

    const QColor arrow(60, 60, 67, 140), arrowOff(0, 0, 0, 64), white(255, 255, 255), grey(245, 245, 247);
    for (const bool enabled : {true, false}) {
        combo->setEnabled(enabled);
        spin->setEnabled(enabled);
        const QRect r = comboArrow(combo);
        ASSERT_FALSE(r.isEmpty());
        // The inset keeps the control's border out of the sample. What remains is background and
        // arrow, so the lightest pixel stands for the one and the darkest for the other.
        const auto [dark, light] = extremes(grabbed(combo), r.adjusted(1, 2, -1, -2));
        expectNear(light, (enabled ? white : grey).rgb(), "combo arrow background");
        expectNear(dark, over(enabled ? arrow : arrowOff, enabled ? white : grey), "combo arrow");

        QStyleOptionSpinBox option;
        option.initFrom(spin);
        // Both buttons are named in the option, and the button symbols copied, so that the style
        // lays out the same buttons the spin box shows.
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.buttonSymbols = spin->buttonSymbols();
        for (const auto button : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            const QRect b = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, button, spin);
            ASSERT_FALSE(b.isEmpty());
            const auto [d, l] = extremes(grabbed(spin), b.adjusted(1, 1, -1, -1));
            expectNear(l, (enabled ? white : grey).rgb(), "spin button background");
            expectNear(d, over(enabled ? arrow : arrowOff, enabled ? white : grey), "spin arrow");
        }
    }
}

TEST_F(PreviewControlsTest, OpenComboPointsUpInTheAccentColour)
{
    auto *combo = createPreviewComboBox(&window, 26);
    combo->addItems({QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("emf")});
    combo->setGeometry(10, 10, 90, 26);
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect r = comboArrow(combo);
    const int cy = r.center().y();

    combo->showPopup();
    ASSERT_TRUE(combo->isPopupOpen());
    QImage open = grabbed(combo);
    // An arrow pointing up is wider towards its base, so a row below the centre holds more accent
    // pixels than one above it.
    EXPECT_GT(accentPixelsInRow(open, r, cy + 2), accentPixelsInRow(open, r, cy - 2)) << "points up";
    EXPECT_GT(accentPixelsInRow(open, r, cy + 1), 3);

    combo->hidePopup();
    QImage closed = grabbed(combo);
    // Once closed, the accent must be gone entirely. The direction is then judged by dark pixels,
    // because the closed arrow is grey.
    EXPECT_EQ(accentPixelsInRow(closed, r, cy), 0);
    EXPECT_GT(darkPixelsInRow(closed, r, cy - 1), darkPixelsInRow(closed, r, cy + 2)) << "points down";
}

TEST_F(PreviewControlsTest, PopupHasTwelveRowsAndTheWidestItemsWidth)
{
    auto *combo = createPreviewComboBox(&window, 26);
    for (int i = 0; i < 20; ++i)
        combo->addItem(i == 7 ? QStringLiteral("a rather long item name") : QString::number(i));
    // Deliberately narrower than the long item, so that the text and not the combo decides the
    // popup's width.
    combo->setGeometry(10, 10, 60, 26);
    auto *few = createPreviewComboBox(&window, 26);
    few->addItems({QStringLiteral("text"), QStringLiteral("path"), QStringLiteral("mixed")});
    few->setGeometry(10, 60, 120, 26);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    combo->showPopup();
    QAbstractItemView *view = combo->view();
    const QFontMetrics metrics(view->font());
    const int extent = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    // Text width plus room for the scroll bar and 16 pixels, but at least the combo's width. A
    // text of 150 with a scroll bar of 14 gives 180, well over the combo's 60.
    const int wanted = std::max(metrics.horizontalAdvance(QStringLiteral("a rather long item name")) + extent + 16,
                                combo->width());
    EXPECT_EQ(view->width(), wanted);
    const int row = view->sizeHintForRow(0);
    EXPECT_GE(row, 30);
    EXPECT_EQ(view->height(), 12 * row);
    // The popup window has to be exactly as high as its twelve rows, so nothing else may take up
    // height in it.
    EXPECT_EQ(view->window()->height(), 12 * row);
    combo->hidePopup();

    few->showPopup();
    EXPECT_EQ(few->view()->width(), few->width()) << "never narrower than the combo";
    EXPECT_GE(few->view()->window()->height(), 3 * few->view()->sizeHintForRow(0));
    few->hidePopup();
}

// A long list opens on its current item, as the size box of the preview
// (six rows, "12" the eleventh item) does: the popup's own sizing after the
// base call used to leave it scrolled to the top, the chosen size out of sight.
TEST_F(PreviewControlsTest, LongListOpensOnItsCurrentItem)
{
    window.setStyleSheet(mainWindowStyleSheet());
    auto *bar = new QWidget(&window);
    bar->setStyleSheet(previewControlBarStyleSheet());
    bar->setGeometry(0, 40, 200, 30);
    auto *combo = createPreviewComboBox(bar, 26, PreviewSheet::FromParent);
    combo->setGeometry(10, 2, 80, 26);
    combo->setMaxVisibleItems(6);
    for (int i = 0; i < 22; ++i)
        combo->addItem(QString::number(i + 5));
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A middle item, the last and the first, in that order, so the final step also proves that the
    // list scrolls back up from its end.
    for (const int current : {10, 21, 0}) {
        combo->setCurrentIndex(current);
        combo->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView *view = combo->view();
        EXPECT_EQ(view->height(), 6 * view->sizeHintForRow(0));
        const QRect item = view->visualRect(view->model()->index(current, 0));
        EXPECT_TRUE(view->viewport()->rect().contains(item)) << current << ": item at " << item.y();
        // Clear of the scroll arrows the popup lays over the first and last row.
        if (current == 10) {
            // With rows 30 high the viewport is 180, so the item must lie between 30 and 150. Only
            // the middle item can meet this: the first and last have no further rows to scroll in
            // beside them.
            EXPECT_GE(item.top(), item.height()) << item.y();
            EXPECT_LE(item.bottom(), view->viewport()->height() - item.height()) << item.y();
        }
        combo->hidePopup();
    }
}

TEST_F(PreviewControlsTest, ShortListShowsWholeWithOwnOrInheritedSheet)
{
    // Under the main window's sheet, a bar that carries the sheet for its boxes
    // must give their popups the margins a box with its own sheet gets: no
    // scroll bar and no scroller for three items.
    window.setStyleSheet(mainWindowStyleSheet());
    auto *bar = new QWidget(&window);
    bar->setStyleSheet(previewControlBarStyleSheet());
    bar->setGeometry(0, 40, 200, 30);
    auto *own = createPreviewComboBox(&window, 26);
    own->setGeometry(10, 5, 80, 26);
    auto *inherited = createPreviewComboBox(bar, 26, PreviewSheet::FromParent);
    inherited->setGeometry(10, 2, 80, 26);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (EquationPreviewComboBox *combo : {own, inherited}) {
        SCOPED_TRACE(combo == own ? "own sheet" : "sheet from the bar");
        combo->addItems({QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("emf")});
        combo->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView *view = combo->view();
        // A maximum of 0 means there is nothing to scroll, so the three rows fit in full.
        EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(view->height(), 3 * view->sizeHintForRow(0));
        combo->hidePopup();
    }
}

TEST_F(PreviewControlsTest, PopupOpensAboveOnlyWithAsMuchRoomAbove)
{
    auto *combo = createPreviewComboBox(&window, 26);
    combo->setGeometry(0, 0, 80, 26);
    // Without a frame the window's position is also the combo's, so moving the window puts the
    // combo exactly at the height a case asks for.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(80, 26);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = combo->screen()->availableGeometry();
    QWidget popup;
    struct Case
    {
        int comboTop;
        int popupHeight;
        bool above;
    };
    const int h = screen.height();
    // On a screen 1000 high the third case puts the combo at 460, leaving 514 below it and 460
    // above, so the popup stays below. The fourth puts it at 540, with 434 below and 540 above, so
    // it opens upwards.
    const Case cases[] = {
        {100, 200, false},              // fits below
        {h - 60, 200, true},            // no room below, plenty above
        {h / 2 - 40, h, false},         // fits nowhere, more room below: stays below
        {h / 2 + 40, h, true},          // fits nowhere, more room above
    };
    for (const Case &c : cases) {
        window.move(screen.left(), screen.top() + c.comboTop);
        // The window system may carry out the move later, and positionPopup must not run on the
        // old place.
        TQ_TRY_COMPARE(combo->mapToGlobal(QPoint(0, 0)).y(), screen.top() + c.comboTop);
        popup.resize(80, c.popupHeight);
        positionPopup(combo, &popup);
        const QRect g(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        // QRect::bottom() is top + height - 1, so a popup below overlaps the combo's last pixel
        // row. One above ends directly over the combo's top row.
        EXPECT_EQ(popup.pos().y(), c.above ? g.top() - c.popupHeight : g.bottom()) << c.comboTop;
        EXPECT_EQ(popup.pos().x(), g.left());
    }
}

TEST_F(PreviewControlsTest, StyleCheckBoxBorderDarkensOnlyWhenHoveredAndEnabled)
{
    auto *check = new EquationPreviewStyleCheckBox(QStringLiteral("Bold"), &window);
    check->setGeometry(0, 0, 80, 20);
    window.resize(100, 40);
    window.show();
    // The box is 14 high and centred in 20, so it starts at 3.
    const int top = (20 - 14) / 2;
    // Samples one pixel column on the left edge, rows 8 to 11, away from the corners. It grabs
    // afresh on each call, so it shows the state set just before.
    auto border = [&] { return extremes(grabbed(check), QRect(0, top + 5, 1, 4)).first; };

    const QRgb plain = border();
    // Set by hand, so the result does not depend on where the real pointer is. It stays set while
    // the box is disabled, which is what makes the next check meaningful.
    check->setAttribute(Qt::WA_UnderMouse, true);
    const QRgb hovered = border();
    EXPECT_LT(lightness(hovered), lightness(plain));
    check->setEnabled(false);
    EXPECT_EQ(border(), plain) << "a disabled box never darkens";

    check->setEnabled(true);
    check->setChecked(true);
    const QImage checked = grabbed(check);
    // One pixel inside the border, where the fill is solid and can be compared exactly. The fill's
    // lightness is only 378, so a value over 700 further in must come from the check mark.
    EXPECT_EQ(checked.pixel(1, top + 7), QColor(0x01, 0x7a, 0xff).rgb());
    EXPECT_GT(lightness(extremes(checked, QRect(3, top + 3, 8, 8)).second), 700) << "a white check mark";
}

TEST_F(PreviewControlsTest, SpinButtonsKeepTheRoundedCorners)
{
    auto *spin = createPreviewSpinBox(&window, 26);
    spin->setGeometry(0, 0, 54, 26);
    // Disabled buttons are painted in the grey looked for below. For this 54 by 26 box the samples
    // are (52, 1) and (52, 24), and grey there would mean a button painted over the rounding.
    spin->setEnabled(false);
    window.resize(80, 40);
    window.show();
    const QImage image = grabbed(spin);
    const QRgb grey = qRgb(245, 245, 247);
    // Just outside the rounded clip at the top and bottom right corners.
    EXPECT_NE(image.pixel(spin->width() - 2, 1), grey);
    EXPECT_NE(image.pixel(spin->width() - 2, spin->height() - 2), grey);
}

} // namespace
