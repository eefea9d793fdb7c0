// The visual palette's strip, its pop-up and the pop-up's hover rules, driven
// with synthetic enter and leave events.

#include "VisualPaletteTestWindow.h"
#include "cmake/TqQtWait.h"
#include "templates/LatexTemplateButton.h"
#include "templates/VisualTemplateTables.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

TEST(VisualTemplateContainerPanel, StripOfTwoGroupRowsAndTheQuickRow)
{
    PaletteWindow w;
    ASSERT_NE(w.popup, nullptr);
    ASSERT_NE(w.stack, nullptr);
    ASSERT_NE(w.timer, nullptr);
    EXPECT_EQ(w.panel->height(), 216);
    ASSERT_EQ(w.groups.size(), 20);
    ASSERT_EQ(w.quick.size(), 17);
    std::sort(w.groups.begin(), w.groups.end(), [](QWidget *a, QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(w.groups[i]->isVisible());
        EXPECT_EQ(w.groups[i]->y(), w.groups[i < 10 ? 0 : 10]->y()) << i;
        if (i % 10) {
            EXPECT_EQ(w.groups[i]->x(), w.groups[i - 1]->x() + 65 + 8) << i;
        }
        EXPECT_FALSE(w.groups[i]->icon().isNull()) << i;
    }
    EXPECT_GT(w.groups[10]->y(), w.groups[0]->y() + 48);
    for (VisualTemplateGroupButton *button : w.quick) {
        EXPECT_EQ(button->size(), QSize(38, 42));
        EXPECT_GT(button->y(), w.groups[10]->y() + 48);
        EXPECT_FALSE(button->icon().isNull());
    }
    // Centred rows.
    const int left = w.groups[0]->x(), right = w.panel->width() - (w.groups[9]->x() + 65);
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_FALSE(w.popup->isVisible());
}

TEST(VisualTemplateContainerPanel, HoverOpensThePopupBelowTheButton)
{
    PaletteWindow w;
    struct Case {
        int group;
        QSize size;
        int items;
    };
    for (const Case c : {Case{2, {220, 532}, 37}, Case{13, {220, 116}, 5}, Case{0, {220, 272}, 18}}) {
        QWidget *button = w.groups[c.group];
        PaletteWindow::enter(button);
        ASSERT_TRUE(w.popup->isVisible()) << c.group;
        EXPECT_EQ(w.popup->geometry(), QRect(w.belowLeftOf(button, 4), c.size)) << c.group;
        EXPECT_EQ(w.items().size(), c.items);
        EXPECT_FALSE(w.timer->isActive());
        PaletteWindow::leaveTo(button, w.emptySpace());
        TQ_TRY_VERIFY(!w.popup->isVisible());
    }
}

TEST(VisualTemplateContainerPanel, MovingStraightToAnotherButtonSwitchesThePageAtOnce)
{
    PaletteWindow w;
    QWidget *relations = w.groups[0], *arrows = w.groups[4];
    PaletteWindow::enter(relations);
    VisualTemplateGroupPanel *first = w.currentPage();
    PaletteWindow::leaveTo(relations, arrows->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(w.timer->isActive());
    PaletteWindow::enter(arrows);
    EXPECT_FALSE(w.timer->isActive());
    EXPECT_TRUE(w.popup->isVisible());
    EXPECT_NE(w.currentPage(), first);
    EXPECT_EQ(w.items().size(), 26);
    EXPECT_EQ(w.popup->pos(), w.belowLeftOf(arrows, 4));

    // The same button again while the pop-up stands at its place: nothing moves or is built.
    const int pages = w.stack->count();
    PaletteWindow::enter(arrows);
    EXPECT_EQ(w.popup->pos(), w.belowLeftOf(arrows, 4));
    EXPECT_EQ(w.stack->count(), pages);
}

TEST(VisualTemplateContainerPanel, HideTimerAndItsExceptions)
{
    PaletteWindow w;
    QWidget *button = w.groups[7];
    QSignalSpy fired(w.timer, &QTimer::timeout);
    EXPECT_EQ(w.timer->interval(), 150);
    EXPECT_TRUE(w.timer->isSingleShot());

    // Leaving the button for the pop-up before the timer fires keeps it open.
    PaletteWindow::enter(button);
    PaletteWindow::leaveTo(button, w.popup->geometry().center());
    EXPECT_TRUE(w.timer->isActive());
    PaletteWindow::enter(w.popup);
    EXPECT_FALSE(w.timer->isActive());
    EXPECT_TRUE(w.popup->isVisible());

    // The pop-up's own Leave starts the timer; with the pointer in the gap
    // under the anchor the pop-up stays, and the timer is not started again.
    PaletteWindow::leaveTo(w.popup, w.belowLeftOf(button, 2) + QPoint(30, 0));
    ASSERT_TRUE(w.timer->isActive());
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_TRUE(w.popup->isVisible());
    EXPECT_FALSE(w.timer->isActive());

    // Pointer on another group button when the timer fires: that group opens
    // (the window system may report the button's Enter first; either way).
    PaletteWindow::enter(w.popup);
    PaletteWindow::leaveTo(w.popup, w.groups[12]->mapToGlobal(QPoint(3, 3)));
    TQ_TRY_COMPARE(w.popup->pos(), w.belowLeftOf(w.groups[12], 4));
    EXPECT_TRUE(w.popup->isVisible());
    EXPECT_EQ(w.items().size(), visualTemplateGroupAt(12)->count);

    // Empty space: hidden 150 ms later, and the panel forgets its anchor and group.
    PaletteWindow::leaveTo(w.groups[12], w.emptySpace());
    EXPECT_TRUE(w.popup->isVisible());
    TQ_TRY_VERIFY(!w.popup->isVisible());
    // The same group opens again after a hide: the panel forgot it.
    w.groups[12]->setHovered(false);
    PaletteWindow::enter(w.groups[12]);
    EXPECT_TRUE(w.popup->isVisible());
}

TEST(VisualTemplateContainerPanel, ClicksEmitTheActionAfterHiding)
{
    PaletteWindow w;
    QList<std::pair<int, bool>> emitted; // action, pop-up visible at the time
    QObject::connect(w.panel, &VisualTemplateContainerPanel::visualActionTriggered, w.panel,
                     [&](int action) { emitted.append({action, w.popup->isVisible()}); });

    w.groups[11]->click(); // group buttons only hover
    EXPECT_TRUE(emitted.isEmpty());

    PaletteWindow::enter(w.groups[11]);
    ASSERT_EQ(w.items().size(), 9);
    // The grid: four columns, 8 px margins, 4 px apart.
    LatexTemplateButton *sixth = w.items()[5];
    EXPECT_EQ(sixth->geometry(), QRect(8 + 52, 8 + 52, 48, 48));
    sixth->click();
    w.quick[0]->click();
    const QList<std::pair<int, bool>> expected{{251, false}, {178, false}};
    EXPECT_EQ(emitted, expected);
    EXPECT_FALSE(w.popup->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.editor);
}

// Pages are built the first time their group opens and kept: opening a group
// again, after hiding or switching, builds nothing.
TEST(VisualTemplateContainerPanel, EachPageIsBuiltOnce)
{
    PaletteWindow w;
    EXPECT_EQ(w.stack->count(), 0);
    EXPECT_EQ(w.panel->groupPage(-1), nullptr);
    EXPECT_EQ(w.panel->groupPage(20), nullptr);
    PaletteWindow::enter(w.groups[2]);
    VisualTemplateGroupPanel *page = w.currentPage();
    const QList<LatexTemplateButton *> buttons = w.items();
    PaletteWindow::leave(w.groups[2]);
    w.panel->hideGroupPopup();
    PaletteWindow::enter(w.groups[5]);
    PaletteWindow::leave(w.groups[5]);
    PaletteWindow::enter(w.groups[2]);
    EXPECT_EQ(w.stack->count(), 2);
    EXPECT_EQ(w.currentPage(), page);
    EXPECT_EQ(w.items(), buttons);
    EXPECT_EQ(w.panel->groupPage(2), page);
    EXPECT_EQ(w.panel->findChildren<VisualTemplateGroupPanel *>().size(), 2);
}

// A tall group under a window low on the screen stays inside the screen.
TEST(VisualTemplateContainerPanel, PopupStaysOnTheScreen)
{
    PaletteWindow w;
    const QRect available = w.window.screen()->availableGeometry();
    w.window.move(available.right() - w.window.width() + 60, available.bottom() - w.window.height() - 20);
    QWidget *tall = w.groups[2]; // group03, 37 items
    QWidget *rightmost = w.groups[9];
    TQ_TRY_VERIFY(w.belowLeftOf(tall, 4).y() + 532 > available.bottom());
    ASSERT_GT(w.belowLeftOf(rightmost, 4).x() + 220, available.right());
    for (QWidget *anchor : {tall, rightmost}) {
        PaletteWindow::enter(anchor);
        ASSERT_TRUE(w.popup->isVisible());
        EXPECT_TRUE(available.contains(w.popup->geometry())) << w.popup->geometry().y();
        w.panel->hideGroupPopup();
    }
}
