/*
 * Checks how the margin popover reports edits, where it opens and how it closes. The spin boxes
 * are found by their position inside the popover, so moving a field in its layout breaks the edit
 * test. The other tests show a window with a button first, because the popover is placed from that
 * button's position on screen.
 */
#include "workspace/EquationMarginDialog.h"
#include "cmake/TqQtWait.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QList<QDoubleSpinBox *> fieldsOf(EquationMarginDialog &popover)
{
    return popover.findChildren<QDoubleSpinBox *>();
}

QDoubleSpinBox *fieldAt(EquationMarginDialog &popover, QPoint topLeft)
{
    for (QDoubleSpinBox *spin : fieldsOf(popover))
        if (spin->pos() == topLeft)
            return spin;
    return nullptr;
}

TEST(EquationMarginDialog, SetMarginsIsSilentAndEachEditEmitsAllFour)
{
    EquationMarginDialog popover;
    QSignalSpy changed(&popover, &EquationMarginDialog::marginsChanged);
    popover.setMargins(1.5f, 2, 3, 4);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FLOAT_EQ(popover.marginLeft(), 1.5f);
    EXPECT_FLOAT_EQ(popover.marginBottom(), 4);

    QDoubleSpinBox *top = fieldAt(popover, QPoint(116, 35));
    QDoubleSpinBox *right = fieldAt(popover, QPoint(186, 87));
    ASSERT_TRUE(top && right);
    top->setValue(12.34);
    ASSERT_EQ(changed.count(), 1);
    // The field rounds 12.34 to one decimal, and the signal carries all four margins in the order
    // left, top, right, bottom.
    EXPECT_EQ(changed.at(0), (QVariantList{1.5f, 12.3f, 3.0f, 4.0f}));
    right->setValue(600);
    ASSERT_EQ(changed.count(), 2);
    // 600 is held to the field's maximum of 500, while the earlier top edit stays in the report.
    EXPECT_EQ(changed.at(1), (QVariantList{1.5f, 12.3f, 500.0f, 4.0f}));
}

TEST(EquationMarginDialog, OpensCentredBelowTheAnchor)
{
    QWidget window;
    window.setGeometry(0, 0, 800, 400);
    auto *button = new QPushButton(&window);
    // Centre column 500, bottom row 300.
    button->setGeometry(481, 281, 40, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));

    EquationMarginDialog popover;
    popover.showBelow(button);
    // The left edge at 350 puts the anchor's centre column, 500, 150 pixels into the popover; the
    // top at 304 is four rows below the button's bottom row.
    EXPECT_EQ(popover.pos(), origin + QPoint(350, 304));
    TQ_TRY_VERIFY(popover.isVisible());
    // Checked again once visible, since showing a window can move it.
    EXPECT_EQ(popover.pos(), origin + QPoint(350, 304));
}

TEST(EquationMarginDialog, ClickOutsideClosesOnceAndNullAnchorDoesNothing)
{
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    auto *button = new QPushButton(&window);
    button->setGeometry(100, 100, 40, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EquationMarginDialog popover;
    QSignalSpy closed(&popover, &EquationMarginDialog::popoverClosed);
    popover.showBelow(nullptr);
    EXPECT_FALSE(popover.isVisible());

    popover.showBelow(button);
    ASSERT_TRUE(popover.isVisible());
    // The point is in the popover's own coordinates, so a negative x lies left of it.
    QTest::mouseClick(&popover, Qt::LeftButton, {}, QPoint(-200, 250));
    TQ_TRY_VERIFY(!popover.isVisible());
    // One click is a press and a release, yet the closing is reported once; the null anchor before
    // it reported none.
    EXPECT_EQ(closed.count(), 1);
}

TEST(EquationMarginDialog, PressOnItsButtonClosesWithoutReopening)
{
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    auto *button = new QPushButton(&window);
    button->setGeometry(100, 100, 40, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EquationMarginDialog popover;

    // The closing press is not handed on to the button, which would open it again.
    popover.showBelow(button);
    // The press is sent to the popover, so the button's centre is converted to its coordinates by
    // way of the screen.
    const QPoint onButton = popover.mapFromGlobal(button->mapToGlobal(button->rect().center()));
    QTest::mousePress(&popover, Qt::LeftButton, {}, onButton);
    TQ_TRY_VERIFY(!popover.isVisible());
    // With this attribute Qt does not resend the press that closed a popup to the widget
    // underneath.
    EXPECT_TRUE(popover.testAttribute(Qt::WA_NoMouseReplay));
    QTest::mouseRelease(&popover, Qt::LeftButton, {}, onButton);

    // A press anywhere else closes it and may reach what lies there.
    popover.showBelow(button);
    QTest::mousePress(&popover, Qt::LeftButton, {}, QPoint(-300, 400));
    TQ_TRY_VERIFY(!popover.isVisible());
    // The same popover object is reused, so the attribute set by the first closing has to be taken
    // back.
    EXPECT_FALSE(popover.testAttribute(Qt::WA_NoMouseReplay));
}

} // namespace
