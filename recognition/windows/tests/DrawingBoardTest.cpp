/*
 * Drives a real, shown drawing board with synthetic mouse and tablet events and checks what comes
 * out: the count of strokeFinished signals, the raw ink and the cropped image from toImage. The
 * fixture gives each test a fresh 200 by 150 board, while the high-DPI and whiteboard tests build
 * their own widgets. The expected sizes rest on the crop rule the cases share: a margin of 8
 * pixels around the ink, clipped at the board's edge, with small crops scaled up to 32 by 32.
 */
#include "WindowsTestSupport.h"

#include "recognition/windows/DrawingBoard.h"
#include "recognition/windows/SymbolWhiteboardFrame.h"

#include <QLabel>
#include <QPointingDevice>
#include <qpa/qwindowsysteminterface.h>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Bases are built before members: the application exists before the board.
struct AppFirst {
    AppFirst() { windowsApp(); }
};

struct Board : ::testing::Test, AppFirst {
    void SetUp() override
    {
        // The coordinates in the tests assume this size; the wait makes sure the window is on
        // screen before events are sent.
        board.resize(200, 150);
        board.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    }

    // Presses at the first point, moves through the rest and releases at the last. The list must
    // not be empty; a single point gives a press and release with no move, which is a click.
    void stroke(const QList<QPoint> &points)
    {
        QTest::mousePress(&board, Qt::LeftButton, {}, points.first());
        for (const QPoint &p : points.mid(1))
            QTest::mouseMove(&board, p);
        QTest::mouseRelease(&board, Qt::LeftButton, {}, points.last());
    }

    DrawingBoard board;
};

// Runs each case as a list of steps on the same board. An erasing stroke counts as a finished
// stroke as well, so drawing and then erasing gives 2, while clear adds none. A board with no ink
// left must give a null image, not a blank one.
TEST_F(Board, StrokesAndWhatToImageMakesOfThem)
{
    enum Step { Draw, Erase, Clear, Click };
    struct Case {
        const char *why;
        QList<std::pair<Step, QList<QPoint>>> steps;
        QSize image; // empty: a null image
        int strokes;
    };
    // The edge case shows the clipping: a stroke from x = 0 to 60 has no room for a left margin,
    // so the width is about 62 + 8 = 70, while the height keeps both margins, about 63 + 16, or 80
    // within the tolerance.
    const Case cases[] = {
        {"a click leaves a dot", {{Click, {{100, 70}}}}, {32, 32}, 1},
        {"5 by 5 stroke: 21 by 21 crop scaled to 32", {{Draw, {{100, 70}, {104, 74}}}}, {32, 32}, 1},
        {"a stroke at the edge is clipped there", {{Draw, {{0, 20}, {60, 80}}}}, {70, 80}, 1},
        {"eraser only", {{Erase, {{50, 50}, {150, 100}}}}, {}, 1},
        {"cleared", {{Draw, {{50, 50}, {150, 100}}}, {Clear, {}}}, {}, 1},
        {"erased away", {{Draw, {{60, 75}, {140, 75}}}, {Erase, {{40, 75}, {160, 75}}}}, {}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The board is shared by the cases, so ink from the previous one has to go first. The spy
        // is new for each case and counts from zero.
        board.clear();
        QSignalSpy finished(&board, &DrawingBoard::strokeFinished);
        for (const auto &[step, points] : c.steps) {
            // Set at every step, so a drawing step after an erasing one gets the pen back.
            board.setEraserMode(step == Erase);
            if (step == Clear)
                board.clear();
            else
                stroke(step == Click ? QList<QPoint>{points.first()} : points);
        }
        EXPECT_EQ(finished.size(), c.strokes);
        const QImage image = board.toImage();
        if (c.image.isEmpty()) {
            EXPECT_TRUE(image.isNull());
        } else {
            // An assertion, not an expectation: the size and pixel checks below mean nothing on a
            // null image.
            ASSERT_FALSE(image.isNull());
            // The pen is 3 wide and antialiased: allow a pixel either way.
            EXPECT_NEAR(image.width(), c.image.width(), 2);
            EXPECT_NEAR(image.height(), c.image.height(), 2);
            EXPECT_GT(darkPixels(image), 0);
        }
    }
}

TEST_F(Board, DoubleClickLeavesTwoDots)
{
    QSignalSpy finished(&board, &DrawingBoard::strokeFinished);
    QTest::mouseClick(&board, Qt::LeftButton, {}, {60, 70});
    QTest::mouseDClick(&board, Qt::LeftButton, {}, {140, 70});
    // Qt turns the second click of a double-click into press, double-click
    // and release: still a dot and a finished stroke each.
    QTest::mouseRelease(&board, Qt::LeftButton, {}, {140, 70});
    const QImage image = board.toImage();
    ASSERT_FALSE(image.isNull());
    // The dots are 80 pixels apart and the crop adds 8 on each side, so a narrower image would
    // mean that one dot was lost.
    EXPECT_GE(image.width(), 80 + 16);
    EXPECT_GE(finished.size(), 2);
}

// A pen goes the way of a real tablet: tablet events into the window system
// queue, left unaccepted by the board, and synthesised into mouse events by Qt.
TEST_F(Board, PenStrokesDrawLikeTheMouse)
{
    // Made once and kept for the life of the process, because a registered input device stays
    // known to Qt after the test ends.
    static QPointingDevice *pen = [] {
        auto *device = new QPointingDevice(QStringLiteral("test pen"), 4242, QInputDevice::DeviceType::Stylus,
                                           QPointingDevice::PointerType::Pen,
                                           QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                           1, 3);
        QWindowSystemInterface::registerInputDevice(device);
        return device;
    }();
    // The native window exists only because SetUp has shown the board; tablet events are addressed
    // to it, not to the widget.
    QWindow *window = board.windowHandle();
    ASSERT_NE(window, nullptr);
    QSignalSpy finished(&board, &DrawingBoard::strokeFinished);
    // Sends one pen sample. Pressure goes with the buttons, 0.6 while one is held and 0 on
    // lifting, and the flush delivers the queued event at once, so each sample is handled before
    // the next is sent.
    const auto send = [&](QPointF local, Qt::MouseButtons buttons) {
        QWindowSystemInterface::handleTabletEvent(window, pen, local, window->mapToGlobal(local), buttons,
                                                  buttons ? 0.6 : 0.0, 0, 0, 0, 0, 0);
        QWindowSystemInterface::flushWindowSystemEvents();
    };
    // Ten steps of (10, 5) lead from (40, 40) to (140, 90), where the sample without buttons lifts
    // the pen.
    send({40, 40}, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        send({40.0 + 10 * i, 40.0 + 5 * i}, Qt::LeftButton);
    send({140, 90}, Qt::NoButton);
    EXPECT_EQ(finished.size(), 1);
    const QImage image = board.toImage();
    ASSERT_FALSE(image.isNull());
    // The whole 100 by 50 stroke, not a dot.
    EXPECT_GE(image.width(), 100);
    EXPECT_GT(darkPixels(image), 0);

    // A pen tap is a dot, as a click is.
    board.clear();
    send({100, 70}, Qt::LeftButton);
    send({100, 70}, Qt::NoButton);
    // The spy still holds the signal of the long stroke, so the tap makes it two.
    EXPECT_EQ(finished.size(), 2);
    EXPECT_EQ(board.toImage().size(), QSize(32, 32));
}

// Releasing the right button ends the stroke silently, and the left release that follows finds no
// stroke to finish, so the count stays at 0.
TEST_F(Board, OtherButtonEndsTheStrokeWithoutSignal)
{
    QSignalSpy finished(&board, &DrawingBoard::strokeFinished);
    QTest::mousePress(&board, Qt::LeftButton, {}, {50, 50});
    QTest::mouseMove(&board, {80, 80});
    QTest::mouseRelease(&board, Qt::RightButton, {}, {80, 80});
    QTest::mouseRelease(&board, Qt::LeftButton, {}, {80, 80});
    EXPECT_EQ(finished.size(), 0);
}

// Clearing while the button is down drops the ink but not the press: the release still reports one
// finished stroke, yet the move after the clear must not draw or bring the ink back.
TEST_F(Board, ClearMidStrokeAndEmptyBoardsAreHarmless)
{
    QSignalSpy finished(&board, &DrawingBoard::strokeFinished);
    QTest::mousePress(&board, Qt::LeftButton, {}, {50, 50});
    board.clear();
    QTest::mouseMove(&board, {80, 80});
    QTest::mouseRelease(&board, Qt::LeftButton, {}, {50, 50});
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(board.ink().isNull());
    EXPECT_TRUE(board.toImage().isNull());

    // A board without area has nothing to draw on, so a click must leave the ink null.
    DrawingBoard empty;
    empty.resize(0, 0);
    QTest::mouseClick(&empty, Qt::LeftButton, {}, {0, 0});
    EXPECT_TRUE(empty.ink().isNull());
    EXPECT_TRUE(empty.toImage().isNull());
}

// The old stroke starts at (20, 20) and the new dot lies at (150, 100). Had the stroke survived,
// the crop would be at least 130 wide instead of the 32 of a lone dot.
TEST_F(Board, ResizeDiscardsTheDrawingAtTheNextPress)
{
    stroke({{20, 20}, {60, 60}});
    board.resize(220, 160);
    QTest::mouseClick(&board, Qt::LeftButton, {}, {150, 100});
    const QImage image = board.toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(32, 32)); // only the new dot is left
}

// Disabling makes the board transparent to the mouse as well, so events go to what lies beneath
// it. Nothing has to be switched back on, since the next test gets a new board.
TEST_F(Board, DisabledBoardLetsEventsThroughAndPaintsNothing)
{
    board.setDrawingEnabled(false);
    EXPECT_TRUE(board.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(board.isEnabled());
    QSignalSpy finished(&board, &DrawingBoard::strokeFinished);
    stroke({{20, 20}, {60, 60}});
    EXPECT_EQ(finished.size(), 0);
    EXPECT_TRUE(board.toImage().isNull());
}

// At a ratio of 1.5 the ink would be 300 by 225, yet the image must stay near 32 by 32. The checks
// use whatever ratio the screen has; at 1.0 both units coincide.
TEST(HiDpiBoard, InkIsInDevicePixelsAndTheImageInLogicalOnes)
{
    windowsApp();
    DrawingBoard board;
    board.resize(200, 150);
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    const double ratio = board.devicePixelRatioF();
    QTest::mousePress(&board, Qt::LeftButton, {}, {100, 70});
    QTest::mouseMove(&board, {104, 74});
    QTest::mouseRelease(&board, Qt::LeftButton, {}, {104, 74});
    EXPECT_EQ(board.ink().size(), QSize(qRound(200 * ratio), qRound(150 * ratio)));
    EXPECT_EQ(board.ink().devicePixelRatio(), ratio);
    const QImage image = board.toImage();
    EXPECT_NEAR(image.width(), 32, 2);
    EXPECT_NEAR(image.height(), 32, 2);
}

// Checks the hand-made layout at a width of 300, where the overlay's 12 pixel insets leave 276.
// The clicks emit their signals before click() returns, so the spies can be read without waiting.
TEST(Whiteboard, FrameLaysOutToolsAndOverlay)
{
    windowsApp();
    SymbolWhiteboardFrame frame;
    frame.resize(300, 210);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.board()->geometry(), QRect(0, 0, 300, 210));
    EXPECT_EQ(frame.pencilButton()->pos(), QPoint(2, 2));
    EXPECT_EQ(frame.eraserButton()->pos(), QPoint(2, 40));
    EXPECT_EQ(frame.clearButton()->pos(), QPoint(2, 78));
    EXPECT_EQ(frame.overlayLabel()->geometry(), QRect(12, 12, 276, 186));
    EXPECT_EQ(frame.overlayLabel()->text(), QStringLiteral("The engine is initializing."));
    QSignalSpy cleared(&frame, &SymbolWhiteboardFrame::clearRequested);
    QSignalSpy erase(&frame, &SymbolWhiteboardFrame::eraserSelected);
    frame.eraserButton()->click();
    frame.clearButton()->click();
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_EQ(erase.size(), 1);
    frame.setToolsEnabled(false);
    EXPECT_FALSE(frame.pencilButton()->isEnabled());
    EXPECT_FALSE(frame.clearButton()->isEnabled());
}

} // namespace
