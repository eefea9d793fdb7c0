/*
 * Checks scroll bars whose handles stay transparent until the pointer or the wheel is used over
 * the view. AutoHideScrollArea has this built in, and AutoHideScrollChrome adds it to an existing
 * view from outside. The tests send events straight to the widgets, then read scrollBarsShown()
 * and the bar's style sheet. They call watchContentWidget() after setting or resizing the content,
 * which brings the horizontal state up to date. Whether handles may hide depends on the real
 * cursor, which a sent event does not move.
 */
#include "ui/AutoHideScrollArea.h"
#include "ui/AutoHideScrollChrome.h"
#include "ui/ScrollChromeSupport.h"
#include "TestSupport.h"

#include <QListWidget>
#include <QCursor>
#include <QEnterEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Matches the style sheet text literally, so a change in its spacing or in the order of its rules
// must be repeated here.
bool handlesHidden(const QScrollBar *bar)
{
    return bar->styleSheet().contains(QStringLiteral("handle:vertical { background: transparent"));
}

// The angle is in eighths of a degree, so 120 is one notch of a common wheel. The pixel delta is
// left empty, which makes the receiver work from the angle. sendEvent returns after delivery, so
// results can be checked at once.
void sendWheel(QWidget *target, QPoint angle)
{
    QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

// Only the widget is told that the pointer came in; the cursor itself stays where it is.
void sendEnter(QWidget *target)
{
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)));
    QCoreApplication::sendEvent(target, &enter);
}

} // namespace

TEST(AutoHideScrollArea, HorizontalNeedIsReportedOnChangeOnly)
{
    AutoHideScrollArea area;
    area.resize(200, 100);
    area.show(); // lays out the viewport
    // Attached before the content is set, so that the very first report is counted too.
    QSignalSpy spy(&area, &AutoHideScrollArea::horizontalScrollNeededChanged);
    auto *content = new QWidget;
    content->resize(100, 50);
    area.setWidget(content);
    area.horizontalScrollBar()->setValue(0);
    area.watchContentWidget();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool()) << "false is reported the first time";
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Nothing has changed since the last call, so there must be no second signal.
    area.watchContentWidget();
    EXPECT_EQ(spy.size(), 1);

    // 600 is wider than the area's 200, so the need turns true and the bar is allowed again.
    content->resize(600, 50);
    area.watchContentWidget();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toBool());
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // Switching sideways scrolling off reports false at once, although the content is still too
    // wide.
    area.setHorizontalScrollEnabled(false);
    ASSERT_EQ(spy.size(), 3);
    EXPECT_FALSE(spy.at(2).at(0).toBool());
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(AutoHideScrollArea, WheelScrollsSidewaysWhenOnlySidewaysIsPossible)
{
    AutoHideScrollArea area;
    area.resize(200, 100);
    // With no vertical bar and content only 80 high in an area of 100, the wheel has nowhere to go
    // but sideways.
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->resize(1000, 80);
    area.setWidget(content);
    area.watchContentWidget();
    area.show();
    // The bar gets its range when the area is laid out. Before that, setValue(300) would be
    // clamped to the old maximum.
    ASSERT_TRUE(waitUntil([&] { return area.horizontalScrollBar()->maximum() > 0; }));
    area.horizontalScrollBar()->setValue(300);
    sendWheel(content, QPoint(0, -120));
    // The wheel delta of -120 is subtracted from the value: 300 + 120 = 420, within the range of a
    // content 1000 wide in an area of 200.
    EXPECT_EQ(area.horizontalScrollBar()->value(), 420);
    EXPECT_TRUE(area.scrollBarsShown());

    // With vertical room the wheel scrolls vertically as usual.
    AutoHideScrollArea tall;
    tall.resize(200, 100);
    auto *big = new QWidget;
    big->resize(1000, 1000);
    tall.setWidget(big);
    tall.watchContentWidget();
    tall.show();
    ASSERT_TRUE(waitUntil([&] { return tall.verticalScrollBar()->maximum() > 0; }));
    tall.horizontalScrollBar()->setValue(100);
    sendWheel(tall.viewport(), QPoint(0, -120));
    // The sideways bar keeps its 100 because the vertical bar has room to move.
    EXPECT_EQ(tall.horizontalScrollBar()->value(), 100);
    EXPECT_GT(tall.verticalScrollBar()->value(), 0);
}

TEST(AutoHideScrollArea, HandlesShowOnMovementAndHideWhenPointerIsAway)
{
    AutoHideScrollArea area;
    // The handles start out hidden, before any content is set or watched.
    EXPECT_TRUE(handlesHidden(area.verticalScrollBar()));
    auto *content = new QWidget;
    content->resize(50, 50);
    area.setWidget(content);
    area.watchContentWidget();
    auto *late = new QWidget(content); // added after watching: the filter follows
    sendEnter(late);
    EXPECT_TRUE(area.scrollBarsShown());
    EXPECT_FALSE(handlesHidden(area.verticalScrollBar()));

    area.hideScrollBarsIfPointerOutside(); // not visible: hides at once
    EXPECT_FALSE(area.scrollBarsShown());
    EXPECT_TRUE(handlesHidden(area.verticalScrollBar()));

    // With auto-hide off the handles show at once and the hide call has no effect. Turning it on
    // again hides them at once here, as the area is not visible.
    area.setAutoHideEnabled(false);
    EXPECT_TRUE(area.scrollBarsShown());
    area.hideScrollBarsIfPointerOutside();
    EXPECT_TRUE(area.scrollBarsShown());
    area.setAutoHideEnabled(true);
    EXPECT_FALSE(area.scrollBarsShown());
}

TEST(AutoHideScrollArea, ReplacedContentIsNotReachedAfterDestruction)
{
    AutoHideScrollArea area;
    auto *first = new QWidget;
    // A nested child, so that more than the content widget itself was being watched when it is
    // destroyed.
    new QWidget(first);
    area.setWidget(first);
    area.watchContentWidget();
    // QScrollArea deletes its previous widget here, so anything remembered about the first content
    // must not be used by the next watchContentWidget().
    area.setWidget(new QWidget); // destroys the first content
    area.watchContentWidget();
    sendEnter(area.widget());
    EXPECT_TRUE(area.scrollBarsShown());
}

TEST(AutoHideScrollArea, BackgroundColours)
{
    AutoHideScrollArea area;
    area.setBackgroundColor(QStringLiteral("#ffffff"));
    // The colour goes into both the palette and the style sheet, and each is checked by itself.
    EXPECT_EQ(area.viewport()->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(area.viewport()->styleSheet().contains(QStringLiteral("#ffffff")));
    // The palette colour of a colour text (the style sheets keep the text itself).
    EXPECT_EQ(scrollchrome::paletteColor(QStringLiteral("not a colour")), QColor(237, 240, 250));
    EXPECT_EQ(scrollchrome::paletteColor(QString()), QColor(237, 240, 250));
    // QColor does not read the rgb(...) notation of style sheets, so paletteColor has to parse it.
    // Text that it cannot read, empty text included, gives the fallback 237, 240, 250 checked
    // above.
    EXPECT_EQ(scrollchrome::paletteColor(QStringLiteral("rgb(246, 248, 254)")), QColor(246, 248, 254));
    EXPECT_EQ(scrollchrome::paletteColor(QStringLiteral("rgb(255, 255, 255)")), QColor(Qt::white));
    EXPECT_EQ(scrollchrome::paletteColor(QStringLiteral("#102030")), QColor(0x10, 0x20, 0x30));
    area.setBackgroundFilled(false);
    EXPECT_FALSE(area.viewport()->autoFillBackground());
    EXPECT_TRUE(area.styleSheet().contains(QStringLiteral("transparent")));

    QListWidget list;
    AutoHideScrollChrome chrome(&list);
    chrome.setBackgroundColor(QStringLiteral("#ffffff"));
    EXPECT_TRUE(list.styleSheet().contains(QStringLiteral("#ffffff")));
    EXPECT_TRUE(handlesHidden(list.verticalScrollBar()));
    sendEnter(list.viewport());
    EXPECT_TRUE(chrome.scrollBarsShown());
    chrome.hideScrollBarsIfPointerOutside();
    EXPECT_FALSE(chrome.scrollBarsShown());

    AutoHideScrollChrome orphan(nullptr); // no view: nothing to do, no crash
    orphan.setBackgroundColor(QStringLiteral("red"));
    orphan.hideScrollBarsIfPointerOutside();
}

TEST(AutoHideScrollArea, HandlesStayWhilePointerIsOverTheArea)
{
    AutoHideScrollArea area;
    area.setGeometry(0, 0, 200, 100);
    auto *content = new QWidget;
    content->resize(50, 500);
    area.setWidget(content);
    area.watchContentWidget();
    area.show();
    QCursor::setPos(area.mapToGlobal(QPoint(100, 50)));
    // Reading the position back shows whether the platform really moved the cursor. If it did not,
    // the checks below would say nothing.
    if (QCursor::pos() != area.mapToGlobal(QPoint(100, 50)))
        GTEST_SKIP() << "the platform cannot move the pointer";
    sendEnter(area.viewport());
    ASSERT_TRUE(area.scrollBarsShown());
    area.hideScrollBarsIfPointerOutside();
    EXPECT_TRUE(area.scrollBarsShown()) << "pointer still over the area";

    // This point is far outside the 200 by 100 area. The test makes no hide call after it: the
    // handles must go by themselves, and 2000 ms is only the upper limit of the wait.
    QCursor::setPos(area.mapToGlobal(QPoint(900, 900)));
    EXPECT_TRUE(waitUntil([&] { return !area.scrollBarsShown(); }, 2000)) << "hidden 350 ms after leaving";
}

TEST(AutoHideScrollChrome, OutlivesTheViewItWatches)
{
    // The view's viewport and bars still send events while the view is being
    // destroyed; the chrome must not call into the half-destroyed view.
    auto list = std::make_unique<QListWidget>();
    // Fifty rows in a height of 80 give the view something to scroll.
    for (int i = 0; i < 50; ++i)
        list->addItem(QString::number(i));
    list->resize(120, 80);
    AutoHideScrollChrome chrome(list.get());
    list->show();
    // Asks for focus on the viewport, so that losing it can be among the events sent during
    // destruction.
    list->viewport()->setFocus();
    sendEnter(list->viewport());
    ASSERT_TRUE(chrome.scrollBarsShown());
    list.reset();

    // Each call after the view is gone must do nothing, and the chrome must end up reporting its
    // handles as hidden.
    chrome.reveal();
    chrome.setBackgroundColor(QStringLiteral("#ffffff"));
    chrome.hideScrollBarsIfPointerOutside();
    EXPECT_FALSE(chrome.scrollBarsShown());
}
