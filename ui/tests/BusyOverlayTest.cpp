/*
 * Checks an overlay that covers a whole window, shows a spinner and takes the clicks meant for the
 * widgets below. show() returns a shared handle, and the overlay goes when dismiss() is called or
 * the last copy is released. Its widget may be destroyed a little later, so the tests watch it
 * with a QPointer and waitUntil.
 */
#include "ui/SpinningIndicator.h"
#include "ui/TarvequilloBusyOverlay.h"
#include "TestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(BusyOverlay, NoWindowGivesEmptyHandle)
{
    // show(nullptr) can only come back empty if no window is active that it could use instead.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(TarvequilloBusyOverlay::show(nullptr), nullptr);
}

TEST(BusyOverlay, CoversTheWholeWindowAndFollowsItsSize)
{
    QWidget window;
    window.resize(300, 200);
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    button->setGeometry(10, 10, 80, 30);
    window.show();

    // The overlay is requested for a button but must cover the button's whole window.
    auto handle = TarvequilloBusyOverlay::show(button);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->hostWidget(), &window);
    QPointer<QWidget> overlay = handle->overlayWidget();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->geometry(), window.rect());
    EXPECT_TRUE(overlay->isVisible());
    // The point 20, 20 lies inside the button's rectangle, so without the overlay childAt would
    // return the button, as it does at the end.
    EXPECT_EQ(window.childAt(20, 20), overlay.data()) << "clicks land on the overlay";
    auto *spinner = overlay->findChild<SpinningIndicator *>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isSpinning());

    window.resize(500, 400);
    // No events are processed in between, so the overlay has to follow the window's resize
    // directly.
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 500, 400));

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(overlay.data(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 0);

    handle.reset(); // the last copy goes: the overlay goes
    EXPECT_TRUE(waitUntil([&] { return overlay.isNull(); }));
    EXPECT_EQ(window.childAt(20, 20), button);
}

TEST(BusyOverlay, DismissIsIdempotentAndOverlaysStack)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    auto first = TarvequilloBusyOverlay::show(&window);
    auto second = TarvequilloBusyOverlay::show(&window);
    QPointer<QWidget> a = first->overlayWidget(), b = second->overlayWidget();
    EXPECT_EQ(window.childAt(5, 5), b.data()) << "the later overlay is on top";

    // A second owner keeps the handle alive after first.reset(), so the last release also happens
    // on a handle that was already dismissed.
    auto copy = first;
    first->dismiss();
    first->dismiss();
    EXPECT_EQ(first->hostWidget(), nullptr);
    EXPECT_EQ(first->overlayWidget(), nullptr);
    first.reset();
    copy.reset();
    EXPECT_TRUE(waitUntil([&] { return a.isNull(); }));
    // Dismissing the first overlay must leave the second in place, still on top.
    EXPECT_FALSE(b.isNull());
    EXPECT_EQ(window.childAt(5, 5), b.data());
}

TEST(BusyOverlay, WindowDestroyedWhileHandleLives)
{
    auto *window = new QWidget;
    window->resize(100, 100);
    window->show();
    auto handle = TarvequilloBusyOverlay::show(window);
    ASSERT_NE(handle, nullptr);
    // The overlay is a child of the window and is deleted with it, so the handle must notice this
    // and return null for both widgets.
    delete window;
    EXPECT_EQ(handle->hostWidget(), nullptr);
    EXPECT_EQ(handle->overlayWidget(), nullptr);
    handle->dismiss();
    handle.reset(); // must not touch the destroyed widgets
}
