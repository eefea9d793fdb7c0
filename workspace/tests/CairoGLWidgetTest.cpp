// OpenGL cases run on xcb under Xvfb with Mesa. The ratio and no-OpenGL cases
// have CTest entries of their own with the environment they need; in any
// other environment they skip.
#include "workspace/tests/WorkspaceTestSupport.h"
#include "cmake/TqQtWait.h"
#include "ui/CairoGLWidget.h"
#include "ui/GLDriverWarmUp.h"

#include "gfx/Canvas.h"
#include "gfx/Geometry.h"
#include "gfx/Paint.h"
#include "gfx/Surface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using workspacetest::app;
using workspacetest::ApplicationFirst;
using workspacetest::differingPixels;

// Counts one kind of event reaching a widget.
class WindowEventCounter : public QObject
{
public:
    WindowEventCounter(QWidget *widget, QEvent::Type type, int *count) : type(type), count(count)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type)
            ++*count;
        return false;
    }

private:
    QEvent::Type type;
    int *count;
};

// White ground, a red bar whose left edge is at x 10, a blue line and a green disc.
void drawPattern(gfx::Canvas &canvas)
{
    canvas.clear(0xFFFFFFFFu);
    gfx::Paint red;
    red.setColor(0xFFFF0000u);
    canvas.drawRect(gfx::RectF{10, 0, 20, 6}, red);
    gfx::Paint blue;
    blue.setColor(0xFF0000FFu);
    blue.setStyle(gfx::PaintStyle::Stroke);
    blue.setStrokeWidth(2);
    canvas.drawLine(0, 40, 60, 10, blue);
    gfx::Paint green;
    green.setColor(0xFF00A000u);
    canvas.drawOval(gfx::RectF{30, 20, 45, 35}, green);
}

class PatternWidget : public CairoGLWidget
{
public:
    using CairoGLWidget::CairoGLWidget;
    using CairoGLWidget::resizeGL;

    void setView(double z, double x, double y)
    {
        zoom = z;
        scrollX = x;
        scrollY = y;
        scheduleFrame();
    }
    int hookCalls = 0;

protected:
    void paintCanvas(gfx::Canvas *canvas) override
    {
        ++hookCalls;
        drawPattern(*canvas);
    }
};

// The pattern drawn by gfx alone, with the transform the widget promises.
QImage expectedFrame(int w, int h, double ratio, double zoom, double scrollX, double scrollY)
{
    auto surface = gfx::Surface::makeRaster(w, h);
    {
        gfx::Canvas canvas(*surface);
        canvas.clipRect(gfx::RectF{0, 0, float(w), float(h)});
        canvas.scale(float(ratio), float(ratio));
        canvas.scale(float(zoom), float(zoom));
        canvas.translate(float(-scrollX / zoom), float(-scrollY / zoom));
        drawPattern(canvas);
    }
    QImage image(surface->pixels(), w, h, surface->stride(), QImage::Format_ARGB32_Premultiplied);
    return image.copy();
}

// Pixels that differ between two images over their common area.
bool allRed(const QImage &image)
{
    const QImage x = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != 0xFFFF0000u)
                return false;
    return !x.isNull();
}

struct CairoGLWidgetTest : ::testing::Test
{
    void SetUp() override
    {
        app();
        if (!CairoGLWidget::openGLAvailable() || qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            GTEST_SKIP() << "needs OpenGL at ratio 1";
    }

    PatternWidget *showWidget(QWidget &window)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *widget = new PatternWidget;
        layout->addWidget(widget);
        window.resize(120, 80);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }
};

TEST_F(CairoGLWidgetTest, FrameEqualsTheGfxDrawingUnderTheSameTransform)
{
    QWidget window;
    PatternWidget *widget = showWidget(window);
    ASSERT_NE(widget->glSurface(), nullptr);
    struct View
    {
        double zoom, scrollX, scrollY;
    };
    for (const View v : {View{1, 0, 0}, View{2, 10, 0}, View{1.5, 7.5, 3}, View{0.5, 0, 0}}) {
        widget->setView(v.zoom, v.scrollX, v.scrollY);
        const QImage frame = widget->glSurface()->grabFramebuffer();
        ASSERT_EQ(frame.size(), QSize(widget->surfaceWidth(), widget->surfaceHeight()));
        const QImage expected = expectedFrame(frame.width(), frame.height(), 1, v.zoom, v.scrollX, v.scrollY);
        EXPECT_EQ(differingPixels(frame, expected), 0) << "zoom " << v.zoom << " scroll " << v.scrollX;
        // Not upside down: the top rows are the ones the hook drew at the top.
        if (v.zoom == 2 && v.scrollX == 10) {
            EXPECT_EQ(QColor(frame.pixel(11, 1)), QColor(Qt::red)) << "the point (10, 0) shows at (10, 0)";
        }
    }
}

TEST_F(CairoGLWidgetTest, ZeroSizeGivesRedFramesWithoutTheHookUntilAPositiveSize)
{
    QWidget window;
    PatternWidget *widget = showWidget(window);
    widget->glSurface()->grabFramebuffer();
    const QSize stored(widget->surfaceWidth(), widget->surfaceHeight());
    ASSERT_GT(stored.width(), 0);

    widget->resizeGL(0, 40);
    const int calls = widget->hookCalls;
    EXPECT_TRUE(allRed(widget->glSurface()->grabFramebuffer()));
    EXPECT_EQ(widget->hookCalls, calls);

    // The next positive size brings the frames back.
    window.layout()->setEnabled(false);
    widget->resize(90, 40);
    EXPECT_EQ(QSize(widget->surfaceWidth(), widget->surfaceHeight()), QSize(90, 40));
    const QImage frame = widget->glSurface()->grabFramebuffer();
    EXPECT_GT(widget->hookCalls, calls);
    EXPECT_EQ(differingPixels(frame, expectedFrame(90, 40, 1, 1, 0, 0)), 0);
}

TEST_F(CairoGLWidgetTest, WidgetMovedIntoAnotherWindowStillDraws)
{
    QWidget first;
    PatternWidget *widget = showWidget(first);
    widget->glSurface()->grabFramebuffer();

    QWidget second;
    auto *layout = new QVBoxLayout(&second);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    second.resize(100, 70);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    first.close();
    TQ_TRY_COMPARE(widget->size(), QSize(100, 70));
    const QImage frame = widget->glSurface()->grabFramebuffer();
    EXPECT_EQ(differingPixels(frame, expectedFrame(frame.width(), frame.height(), 1, 1, 0, 0)), 0);
}

// CTest entry with QT_SCALE_FACTOR=1.5.
TEST(CairoGLWidgetScaled, SurfaceSizeRoundsHalfAwayFromZero)
{
    app();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != QLatin1String("1.5") || !CairoGLWidget::openGLAvailable())
        GTEST_SKIP() << "runs in its own entry at ratio 1.5";
    QWidget window;
    auto *widget = new PatternWidget(&window);
    widget->setGeometry(0, 0, 101, 51);
    window.resize(140, 90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_DOUBLE_EQ(widget->devicePixelRatioF(), 1.5);
    EXPECT_EQ(QSize(widget->surfaceWidth(), widget->surfaceHeight()), QSize(152, 77));
    const QImage frame = widget->glSurface()->grabFramebuffer();
    EXPECT_EQ(QSize(widget->surfaceWidth(), widget->surfaceHeight()), QSize(152, 77)) << "after resizeGL too";
    EXPECT_EQ(differingPixels(frame, expectedFrame(152, 77, 1.5, 1, 0, 0)), 0);
}

// While the start-up worker loads the driver, the main window's builder makes
// its widgets without their surface; it comes when the builder hands it over,
// or when a widget shows first, and then draws as any other. Any other widget
// takes its surface at once, so its window is made once: an OpenGL child
// added later makes Qt replace the native window, and whoever found the first
// one (a desktop driver, a window manager) holds a dead window.
TEST_F(CairoGLWidgetTest, SurfaceMadeDuringTheDriverWarmUpComesBeforeTheWindowShows)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        GTEST_SKIP() << "the warm-up runs on X only";
    GLDriverWarmUp::start("xcb", x11->display());
    // The driver is loaded already in this process, so the worker may be done.
    const bool pending = GLDriverWarmUp::answerPending();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget alone;
    auto *aloneLayout = new QVBoxLayout(&alone);
    PatternWidget *handedOver = nullptr;
    PatternWidget *shownFirst = nullptr;
    {
        const CairoGLWidget::HoldPendingSurfaces hold;
        handedOver = new PatternWidget;
        layout->addWidget(handedOver);
        delete new PatternWidget;
        shownFirst = new PatternWidget;
        aloneLayout->addWidget(shownFirst);
    }
    QWidget other;
    auto *otherLayout = new QVBoxLayout(&other);
    auto *elsewhere = new PatternWidget;
    otherLayout->addWidget(elsewhere);
    EXPECT_NE(elsewhere->glSurface(), nullptr);
    if (pending) {
        EXPECT_EQ(handedOver->glSurface(), nullptr);
        EXPECT_EQ(shownFirst->glSurface(), nullptr);
    }
    int nativeWindows = 0;
    WindowEventCounter counter(&other, QEvent::WinIdChange, &nativeWindows);
    other.resize(120, 80);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_EQ(nativeWindows, 1);

    alone.resize(120, 80);
    alone.show();
    ASSERT_NE(shownFirst->glSurface(), nullptr) << "a widget shown first takes its surface";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    ASSERT_GT(shownFirst->surfaceWidth(), 0);
    EXPECT_EQ(differingPixels(shownFirst->glSurface()->grabFramebuffer(),
                              expectedFrame(shownFirst->surfaceWidth(), shownFirst->surfaceHeight(), 1, 1, 0, 0)),
              0);

    CairoGLWidget::attachPendingSurfaces();
    ASSERT_NE(handedOver->glSurface(), nullptr);
    GLDriverWarmUp::finish();
    nativeWindows = 0;
    WindowEventCounter handedOverWindows(&window, QEvent::WinIdChange, &nativeWindows);
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(nativeWindows, 1);
    const QImage frame = handedOver->glSurface()->grabFramebuffer();
    EXPECT_EQ(differingPixels(frame, expectedFrame(120, 80, 1, 1, 0, 0)), 0);
}

// CTest entries with QT_XCB_GL_INTEGRATION=none and with the offscreen platform.
TEST(CairoGLWidgetWithoutOpenGL, PaintsTheSameRasterWithQPainter)
{
    app();
    if (CairoGLWidget::openGLAvailable())
        GTEST_SKIP() << "runs in its own entries without OpenGL";
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *widget = new PatternWidget;
    layout->addWidget(widget);
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(widget->glSurface(), nullptr);
    widget->setView(2, 10, 0);
    const QImage frame = widget->grab().toImage();
    EXPECT_EQ(differingPixels(frame, expectedFrame(120, 80, 1, 2, 10, 0)), 0);
}

} // namespace
