/*
 * Drives ScreenCaptureOverlay with real windows and synthetic mouse and key events, and checks
 * what it delivers and how it leaves the screen. The fixture shows one window, starts a capture
 * whose callbacks record into its fields, and hands the visible overlay to the test. A test then
 * acts on the overlay and waits for its deletion before it reads those fields, since the outcome
 * arrives through the event loop. The crop arithmetic is checked without an overlay, on pixmaps
 * made in memory. Tests that need a window manager, a tray or a second monitor skip themselves
 * where these are absent.
 */
#include "TqTestPaths.h"
#include "CaptureTestSupport.h"

#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include <memory>

namespace {

// Holds the window to be hidden and the outcome of the capture. The callbacks capture the fixture
// itself, so a test has to see the overlay gone before it ends; expectEnded() waits for that.
class CaptureOverlay : public ::testing::Test {
protected:
    // The application must exist before the first widget. A fatal failure here makes GoogleTest
    // skip the test body, so the tests can rely on an exposed window.
    void SetUp() override {
        xcbApp();
        window = new QWidget;
        window->setGeometry(100, 100, 300, 200);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override { delete window; }

    // Starts a capture and records what comes back and in what state.
    ScreenCaptureOverlay* start() {
        ScreenCaptureOverlay::startCapture(
            [this](const QImage& image) {
                images.append(image);
                // Sampled inside the callback, because by the time expectEnded() returns the
                // overlay is deleted and its state at the signal is lost. This needs the overlay
                // to be still alive while it signals.
                overlayHiddenAtSignal = !findOverlay()->isVisible() && !QWidget::keyboardGrabber();
                windowShownAtSignal = window && window->isVisible();
            },
            [this] { ++cancels; }, window);
        // Checked before any event is processed, so the window has to be hidden within
        // startCapture() itself. The checks here are non-fatal because GoogleTest's fatal ones
        // work only in functions returning void; callers test the returned pointer instead.
        EXPECT_FALSE(window->isVisible());
        return waitForOverlay();
    }
    // Waits up to 5 seconds for the overlay's deletion, which also means that no later signal can
    // change the counts. Whether an image or a cancel was due is left to the caller.
    void expectEnded() {
        EXPECT_TRUE(QTest::qWaitFor([] { return findOverlay() == nullptr; }, 5000)) << "the overlay is deleted";
        if (window) {
            EXPECT_TRUE(window->isVisible()) << "the hidden windows come back";
        }
        EXPECT_LE(images.size() + cancels, 1);
    }

    // Guarded, so that the checks above see null rather than a dangling pointer if the window is
    // deleted.
    QPointer<QWidget> window;
    QList<QImage> images;
    int cancels = 0;
    bool overlayHiddenAtSignal = false;
    bool windowShownAtSignal = false;
};

TEST_F(CaptureOverlay, DragGivesTheSelectionAfterLeavingTheScreen) {
    ScreenCaptureOverlay* overlay = start();
    ASSERT_TRUE(overlay);
    // Taken now because the overlay is gone after expectEnded(), while the screen is still needed
    // for its pixel ratio.
    const QScreen* screen = overlay->screen();
    EXPECT_EQ(overlay->size(), screen->geometry().size());
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(overlay, QPoint(60, 40));
    QTest::mouseMove(overlay, QPoint(110, 60));
    // Rendering the overlay here runs its painting with a selection in progress. The saved picture
    // is for looking at; nothing compares it.
    overlay->grab().save(QStringLiteral(TQ_BINARY_DIR "/capture-overlay-mid-drag.png"));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(110, 60));
    expectEnded();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(cancels, 0);
    const double ratio = screen->devicePixelRatio();
    // Both end points belong to the selection: 110 - 10 + 1 = 101 wide and 60 - 10 + 1 = 51 high.
    // At a ratio of 1.5 the expected size would be 152 × 77.
    EXPECT_EQ(images[0].size(), QSize(qRound(101 * ratio), qRound(51 * ratio)));
    EXPECT_EQ(images[0].format(), QImage::Format_RGB888);
    // No box or dialog may open under the stay-on-top overlay.
    EXPECT_TRUE(overlayHiddenAtSignal);
    // The application's windows are back before the callback runs, so a dialog opened from it
    // finds its parent visible.
    EXPECT_TRUE(windowShownAtSignal);
}

TEST_F(CaptureOverlay, WaysOutWithoutASelectionCancelOnce) {
    struct Case {
        const char* why;
        std::function<void(ScreenCaptureOverlay*)> act;
    };
    const Case cases[] = {
        {"Esc mid-drag",
         [](ScreenCaptureOverlay* o) {
             QTest::mousePress(o, Qt::LeftButton, {}, QPoint(10, 10));
             QTest::mouseMove(o, QPoint(200, 150));
             QTest::keyClick(o, Qt::Key_Escape);
         }},
        {"click without a drag",
         [](ScreenCaptureOverlay* o) { QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(50, 50)); }},
        {"one pixel wide",
         [](ScreenCaptureOverlay* o) {
             QTest::mousePress(o, Qt::LeftButton, {}, QPoint(50, 50));
             // The drag is 101 pixels high but just 1 wide, so one thin side is enough to cancel.
             QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(50, 150));
         }},
        {"right button ignored, then Esc",
         [](ScreenCaptureOverlay* o) {
             QTest::mousePress(o, Qt::RightButton, {}, QPoint(10, 10));
             QTest::mouseMove(o, QPoint(200, 150));
             QTest::mouseRelease(o, Qt::RightButton, {}, QPoint(200, 150));
             // A full drag with the right button must neither select nor cancel; the Esc that
             // follows gives the single cancel counted below.
             EXPECT_TRUE(o->isVisible());
             QTest::keyClick(o, Qt::Key_Escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one fixture, so the results of the previous capture would otherwise be
        // counted again.
        images.clear();
        cancels = 0;
        ScreenCaptureOverlay* overlay = start();
        ASSERT_TRUE(overlay);
        c.act(overlay);
        expectEnded();
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(images.isEmpty());
    }
}

TEST_F(CaptureOverlay, AWindowDeletedDuringTheCaptureIsSkipped) {
    auto* other = new QWidget;
    other->setGeometry(500, 100, 200, 100);
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
    ScreenCaptureOverlay* overlay = start();
    ASSERT_TRUE(overlay);
    // Deleted while it is hidden, so the overlay still has it on its list when it restores the
    // windows.
    delete other;
    QTest::keyClick(overlay, Qt::Key_Escape);
    expectEnded();
    EXPECT_EQ(cancels, 1);
}

// A program this test starts on its X server and ends with it.
std::unique_ptr<QProcess> startHelper(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->start(program, arguments);
    // Covers a program that cannot be started; one that starts and then exits at once still counts
    // as started.
    if (!process->waitForStarted(5000))
        return nullptr;
    return process;
}

void stopHelper(std::unique_ptr<QProcess>& process) {
    if (!process)
        return;
    // Asks politely first, then kills after 3 seconds. The second wait collects a killed process
    // before the QProcess is destroyed, and returns at once if it has already ended.
    process->terminate();
    if (!process->waitForFinished(3000))
        process->kill();
    process->waitForFinished(3000);
    process.reset();
}

QWidget* trayIconWindow() {
    // Found by class name, as Qt's tray icon widget is a private class that cannot be named in a
    // cast.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QSystemTrayIconSys") && widget->isVisible())
            return widget;
    return nullptr;
}

// With a window manager and an XEmbed tray (as openbox and trayer give them):
// the notification-area icon is not the program's window to hide, and each
// window comes back where it was, capture after capture.
TEST_F(CaptureOverlay, TenCapturesKeepTheTrayIconAndPutTheWindowsBack) {
    for (const char* program : {"openbox", "trayer", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << "needs " << program;
    auto manager = startHelper(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager);
    QTest::qWait(500);
    auto tray = startHelper(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                                       QStringLiteral("--align"), QStringLiteral("right"),
                                                       QStringLiteral("--height"), QStringLiteral("24")});
    ASSERT_TRUE(tray);
    EXPECT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkBlue);
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return trayIconWindow() != nullptr; }, 5000));
    QTest::qWait(300);
    const QSize iconSize = trayIconWindow()->size();

    // A window the program never placed, moved by the user (through the window
    // manager), and a dialog the program placed itself.
    auto* moved = new QWidget;
    moved->resize(300, 200);
    moved->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(moved));
    QTest::qWait(300);
    // Blocks until xdotool has exited, but Qt learns of the move through later events; the waits
    // before the positions are read let them arrive.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(moved->winId()),
                                                  QStringLiteral("101"), QStringLiteral("207")});
    auto* dialog = new QWidget(window, Qt::Dialog);
    dialog->setGeometry(700, 400, 200, 120);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // A window placed by its frame before it was shown, as office edits open theirs.
    auto* placed = new QWidget;
    placed->resize(300, 200);
    placed->move(400, 600);
    placed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(placed));
    QTest::qWait(300);
    // Reference positions are read once, before the first capture, so a small drift per capture
    // adds up over the ten rounds instead of being accepted as the new position.
    const QPoint movedAt = moved->pos();
    const QPoint windowAt = window->pos();
    const QPoint dialogAt = dialog->pos();
    // Its inside: Qt's frame position of it stays put even where the window
    // does not.
    const QPoint placedAt = placed->geometry().topLeft();

    for (int capture = 1; capture <= 10; ++capture) {
        SCOPED_TRACE(capture);
        cancels = 0;
        ScreenCaptureOverlay* overlay = start();
        ASSERT_TRUE(overlay);
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_NE(trayIconWindow(), nullptr) << "the tray icon stays while the screen is captured";
        QTest::keyClick(overlay, Qt::Key_Escape);
        expectEnded();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(200);
        // Looked up again after the capture, since the earlier pointer might belong to a widget
        // that was replaced.
        QWidget* iconWindow = trayIconWindow();
        ASSERT_NE(iconWindow, nullptr);
        EXPECT_EQ(iconWindow->size(), iconSize);
        EXPECT_EQ(window->pos(), windowAt);
        EXPECT_EQ(moved->pos(), movedAt);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->pos(), dialogAt);
        EXPECT_EQ(placed->geometry().topLeft(), placedAt);
    }
    icon.hide();
    // These go before TearDown(): the dialog is a child of the fixture's window and would be
    // deleted with it, while the other two have no parent to delete them.
    delete placed;
    delete dialog;
    delete moved;
    stopHelper(tray);
    stopHelper(manager);
}

TEST_F(CaptureOverlay, WaylandSessionsOpenNoOverlay) {
    qputenv("XDG_SESSION_TYPE", "wayland");
    // Must be running before startCapture(): the message box is modal and holds that call until
    // the catcher's timer closes it. The results can therefore be read right after the call,
    // without waiting.
    BoxCatcher box;
    ScreenCaptureOverlay::startCapture([this](const QImage& image) { images.append(image); }, [this] { ++cancels; },
                                       window);
    qunsetenv("XDG_SESSION_TYPE");
    EXPECT_EQ(box.text, QStringLiteral("Screen capture needs an X11 session."));
    EXPECT_EQ(box.parent, window.data());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(findOverlay(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST(CaptureCrop, SelectionsMapToDevicePixels) {
    // A QPixmap needs the application object, even though no window is shown here.
    xcbApp();
    // A screenshot of ratio 1.5 (1920 × 1080 logical) with a red block at
    // (150, 150) of 150 × 75 device pixels.
    QPixmap hiDpi(2880, 1620);
    hiDpi.fill(Qt::white);
    {
        // Painted while the ratio is still 1, so the rectangle is in device pixels. The inner
        // scope ends the painter before the pixmap is changed again.
        QPainter painter(&hiDpi);
        painter.fillRect(QRect(150, 150, 150, 75), Qt::red);
    }
    hiDpi.setDevicePixelRatio(1.5);
    QPixmap plain(1920, 1080);
    plain.fill(Qt::white);

    struct Case {
        const char* why;
        // A reference bound to a temporary in these braces keeps it alive as long as the array,
        // which the "no screenshot" case relies on.
        const QPixmap& screenshot;
        QRect selection;
        QSize expected; // empty: a null image
    };
    const QSize widget(1920, 1080);
    // With ratio 1.5, 100 × 50 logical pixels become 150 × 75. Clamping to 1920 × 1080 leaves 1920
    // - 1900 = 20 by 1080 - 1000 = 80, and from x = 1919 a single column, which counts as no
    // selection.
    const Case cases[] = {
        {"ratio 1.5", hiDpi, QRect(QPoint(100, 100), QPoint(199, 149)), QSize(150, 75)},
        {"both corners included", plain, QRect(QPoint(10, 10), QPoint(110, 60)), QSize(101, 51)},
        {"clamped at the edge", plain, QRect(QPoint(1900, 1000), QPoint(1999, 1099)), QSize(20, 80)},
        {"one pixel left after clamping", plain, QRect(QPoint(1919, 0), QPoint(1950, 40)), QSize()},
        {"one pixel wide", plain, QRect(10, 10, 1, 40), QSize()},
        {"outside", plain, QRect(2000, 2000, 50, 50), QSize()},
        {"no screenshot", QPixmap(), QRect(10, 10, 50, 50), QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QImage image = ScreenCaptureOverlay::cropSelection(c.screenshot, c.selection, widget);
        EXPECT_EQ(image.isNull(), c.expected.isEmpty());
        if (!image.isNull()) {
            EXPECT_EQ(image.size(), c.expected);
        }
    }
    const QImage red = ScreenCaptureOverlay::cropSelection(hiDpi, QRect(QPoint(100, 100), QPoint(199, 149)), widget);
    // Logical (100, 100) maps to device (150, 150), where the red block starts, and the block is
    // as large as the crop. An offset of one pixel would bring white into one of these two
    // corners.
    EXPECT_EQ(red.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(red.pixelColor(149, 74), QColor(Qt::red));
    EXPECT_EQ(red.devicePixelRatio(), 1.5);
}

} // namespace

namespace {

// A plain coloured window: not an application widget, so it stays on the
// screen while the overlay captures.
class Swatch : public QRasterWindow {
public:
    explicit Swatch(QColor colour) : colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), colour); }

private:
    QColor colour;
};

// Runs only where the screen is two monitors (see TwoMonitors.cpp).
TEST_F(CaptureOverlay, TwoMonitorsOnlyTheOneUnderTheCursorIsGrabbedAndCovered) {
    if (qEnvironmentVariable("TQ_TEST_MONITORS") != QLatin1String("2"))
        GTEST_SKIP() << "needs the two-monitor layout";
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QScreen* right = QGuiApplication::screenAt(QPoint(2500, 500));
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(right->geometry(), QRect(1920, 0, 1920, 1080));
    Swatch blue(Qt::blue), red(Qt::red);
    blue.setGeometry(600, 100, 200, 200);  // left monitor
    red.setGeometry(1920 + 100, 500, 200, 200); // right monitor
    blue.show();
    red.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blue) && QTest::qWaitForWindowExposed(&red));
    // The overlay picks its screen from the cursor, so the move has to have arrived before the
    // capture starts.
    QCursor::setPos(2500, 500);
    ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(2500, 500); }));

    ScreenCaptureOverlay* overlay = start();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->geometry(), right->geometry());
    EXPECT_EQ(overlay->screen(), right);
    // (QTest reads a press at (0, 0) as one at the centre.)
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(1, 1));
    // Dragging from (1, 1) to (1919, 1079) with both ends included gives 1919 × 1079, one less
    // than the monitor each way.
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(1919, 1079));
    expectEnded();
    ASSERT_EQ(images.size(), 1);
    const QImage& image = images[0];
    EXPECT_EQ(image.size(), QSize(1919, 1079));
    // The crop starts at (1, 1), hence the - 1. The red window begins at x = 100 on its own
    // monitor, so (200, 600) is inside it. The blue one covers (700, 200) on the left monitor, so
    // a grab of the wrong monitor would show there.
    EXPECT_EQ(image.pixelColor(200 - 1, 600 - 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(700 - 1, 200 - 1), QColor(Qt::white)); // not the left monitor's blue
}

} // namespace
