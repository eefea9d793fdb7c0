/*
 * Drives a FlowLayout through setGeometry with no window shown and reads the child rectangles
 * back. Fixed-size children turn each position into plain arithmetic on margin, spacing and item
 * sizes. The height reported for a width has to agree with the rows that placement makes at that
 * width.
 */
#include "ui/FlowLayout.h"

#include <QSpacerItem>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
QWidget *fixedChild(QWidget *parent, int w, int h)
{
    auto *child = new QWidget(parent);
    child->setFixedSize(w, h);
    return child;
}
} // namespace

TEST(FlowLayout, WrapsWhenTheNextItemPassesTheRightMargin)
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 6, 6, 6);
    QWidget *a = fixedChild(&host, 40, 20);
    QWidget *b = fixedChild(&host, 50, 30);
    layout->addWidget(a);
    layout->addWidget(b);
    // Margin, item, gap, item, margin: 108 is the narrowest width that holds both on one row.
    const int exact = 6 + 40 + 6 + 50 + 6;

    layout->setGeometry(QRect(0, 0, exact, 100));
    EXPECT_EQ(a->geometry(), QRect(6, 6, 40, 20));
    EXPECT_EQ(b->geometry(), QRect(52, 6, 50, 30));
    EXPECT_EQ(layout->heightForWidth(exact), 6 + 30 + 6);

    // At 107, one pixel short, b starts a second row at y = 6 + 20 + 6 = 32 and the height grows
    // from 42 to 68.
    layout->setGeometry(QRect(0, 0, exact - 1, 100));
    EXPECT_EQ(b->geometry(), QRect(6, 6 + 20 + 6, 50, 30));
    EXPECT_EQ(layout->heightForWidth(exact - 1), 6 + 20 + 6 + 30 + 6);
}

TEST(FlowLayout, WideItemStaysAloneAndUnshrunk)
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 10, 3, 10);
    QWidget *wide = fixedChild(&host, 300, 10);
    QWidget *next = fixedChild(&host, 20, 10);
    layout->addWidget(wide);
    layout->addWidget(next);
    layout->setGeometry(QRect(5, 7, 100, 100));
    // The rectangle's origin is added to the margin: 5 + 10 = 15 and 7 + 10 = 17. Only 80 pixels
    // are free between the margins, yet the item keeps its 300. The next row starts at 17 + 10 +
    // 10 = 37.
    EXPECT_EQ(wide->geometry(), QRect(15, 17, 300, 10));
    EXPECT_EQ(next->geometry(), QRect(15, 37, 20, 10));
}

TEST(FlowLayout, SizesAndItemAccess)
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 4, 6, 6);
    // With no items only the two margins remain: 4 + 4 = 8.
    EXPECT_EQ(layout->heightForWidth(200), 8);
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());

    layout->addWidget(fixedChild(&host, 30, 12));
    layout->addWidget(fixedChild(&host, 10, 40));
    // Width and height take their maximum from different items: 30 + 8 = 38 and 40 + 8 = 48.
    EXPECT_EQ(layout->minimumSize(), QSize(38, 48));
    EXPECT_EQ(layout->sizeHint(), layout->minimumSize());

    EXPECT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(2), nullptr);
    EXPECT_EQ(layout->itemAt(-1), nullptr);
    EXPECT_EQ(layout->takeAt(-1), nullptr);
    EXPECT_EQ(layout->takeAt(2), nullptr);
    EXPECT_EQ(layout->count(), 2);
    QLayoutItem *taken = layout->takeAt(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(layout->count(), 1);
    // The taken item belongs to the caller, and deleting it does not delete its widget.
    delete taken->widget();
    delete taken;
}

TEST(FlowLayout, SpacerTakesNoRoom)
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 0, 5, 5);
    layout->addItem(new QSpacerItem(500, 500));
    QWidget *a = fixedChild(&host, 10, 10);
    layout->addWidget(a);
    layout->setGeometry(QRect(0, 0, 50, 50));
    // Not even the spacing of 5 is added after the spacer.
    EXPECT_EQ(a->geometry(), QRect(0, 0, 10, 10));
    EXPECT_EQ(layout->heightForWidth(50), 10);
}

TEST(FlowLayout, NegativeSpacingFallsBackToDefaults)
{
    QWidget holder; // a and b outlive the layout that refers to them
    QWidget a(&holder), b(&holder);
    a.setFixedSize(10, 10);
    b.setFixedSize(10, 10);
    FlowLayout orphan(nullptr, 0, -1, -1);
    orphan.addItem(new QWidgetItem(&a));
    orphan.addItem(new QWidgetItem(&b));
    orphan.setGeometry(QRect(0, 0, 100, 100));
    EXPECT_EQ(b.geometry().x(), 10 + -1); // no parent: default spacing -1

    QWidget host;
    auto *styled = new FlowLayout(&host, 0, -1, 4);
    QWidget *c = fixedChild(&host, 10, 10);
    QWidget *d = fixedChild(&host, 10, 10);
    styled->addWidget(c);
    styled->addWidget(d);
    styled->setGeometry(QRect(0, 0, 100, 100));
    // With a parent, -1 means the spacing of the parent's style.
    EXPECT_EQ(d->geometry().x(), 10 + host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
}
