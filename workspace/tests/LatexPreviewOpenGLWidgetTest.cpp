// The live preview on the real engine, on xcb under Xvfb with Mesa.
#include "workspace/tests/WorkspaceTestSupport.h"
#include "cmake/TqQtWait.h"
#include "workspace/LatexPreviewOpenGLWidget.h"

#include "gfx/Canvas.h"
#include "gfx/Geometry.h"
#include "gfx/Surface.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"
#include "tex/engine/tests/engine_viewstate_reader.h"
#include "render/LatexRenderBridge.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>

namespace {

using workspacetest::app;
using workspacetest::ApplicationFirst;
using workspacetest::differingPixels;

// Makes applyRenderResult() callable and the scroll members writable, so the tests can feed in
// results and offsets that are hard to produce from outside.
class Preview : public LatexPreviewOpenGLWidget
{
public:
    using LatexPreviewOpenGLWidget::applyRenderResult;
    using LatexPreviewOpenGLWidget::LatexPreviewOpenGLWidget;
    // Writes the raw offsets with no limit applied. Call clampScrollOffsets() afterwards where
    // they may exceed the range.
    void setScroll(double x, double y)
    {
        scrollX = x;
        scrollY = y;
    }
};

// The frame the preview promises: white, then the engine's drawing of the
// formula under the widget's transform.
QImage engineFrame(const std::shared_ptr<tex::TeXRender> &formula, const LatexRenderStyle &style, QSize size,
                   double zoom, double scrollX, double scrollY)
{
    auto surface = gfx::Surface::makeRaster(size.width(), size.height());
    {
        // The canvas and the graphics end with this scope, before the surface's pixels are read.
        gfx::Canvas canvas(*surface);
        canvas.clipRect(gfx::RectF{0, 0, float(size.width()), float(size.height())});
        canvas.scale(float(zoom), float(zoom));
        // Offsets are in widget pixels, but the translation happens in scaled units, hence the
        // division: at zoom 4 an offset of 20 moves by 5 units, which is 20 pixels again.
        canvas.translate(float(-scrollX / zoom), float(-scrollY / zoom));
        canvas.clear(0xFFFFFFFFu);
        Graphics2D_cairo graphics(&canvas, style.renderMode);
        LatexRenderBridge::instance().engine()->draw(formula, graphics, int(style.insetLeft), int(style.insetTop));
    }
    // The QImage only wraps the surface's memory, which is released on return, so a deep copy is
    // needed.
    return QImage(surface->pixels(), size.width(), size.height(), surface->stride(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

// A drawing that holds the engine's lock until released: stands for a long
// pass of another caller.
class HoldingGraphics : public Graphics2D_cairo
{
public:
    // The promise is held by reference and must outlive the drawing.
    HoldingGraphics(std::shared_future<void> release, std::promise<void> &entered)
        : Graphics2D_cairo(nullptr, 0)
        , release(std::move(release))
        , entered(entered)
    {
    }
    // Whichever of these the engine calls first does the blocking, so the kind of formula does not
    // matter much.
    void fillRect(double, double, double, double) override { hold(); }
    void drawChar(wchar_t, double, double) override { hold(); }
    void drawText(const std::wstring &, double, double) override { hold(); }

private:
    void hold()
    {
        // Only the first call blocks. A second set_value() on the same promise would throw.
        if (held)
            return;
        held = true;
        // Signals before waiting: once the test sees this, the engine is known to be in the middle
        // of a draw.
        entered.set_value();
        release.wait();
    }
    std::shared_future<void> release;
    std::promise<void> &entered;
    bool held = false;
};


// Base classes are constructed before members, so ApplicationFirst is in place when the QWidget
// member is built.
struct LatexPreviewTest : ::testing::Test, ApplicationFirst
{
    void SetUp() override
    {
        // The tests compare frames pixel by pixel with images sized in widget units, which only
        // works at a ratio of 1.
        if (!CairoGLWidget::openGLAvailable() || qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            GTEST_SKIP() << "needs OpenGL at ratio 1";
        ASSERT_TRUE(LatexRenderBridge::instance().waitUntilReady());
        // With no margins the preview fills the whole window, 300 by 120. The window owns it
        // through the layout; a test may delete it earlier, since a QObject leaves its parent on
        // destruction.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        preview = new Preview;
        layout->addWidget(preview);
        window.resize(300, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Sets the text and waits until the preview is idle again; returns the
    // number of passes that ended.
    int renderAndSettle(const QString &latex, LatexRenderStyle style = {})
    {
        // Attached before the request, so no ended pass is missed.
        QSignalSpy finished(preview, &LatexPreviewOpenGLWidget::renderFinished);
        // The text width follows the widget's size, so it is carried over; the one in the given
        // style would replace it.
        style.textWidth = preview->renderStyle().textWidth;
        preview->setLatexAndStyle(latex, style);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isRendering(); }, 10000));
        return int(finished.size());
    }

    // Draws the current state into the framebuffer and reads it back, so no repaint has to be
    // awaited.
    QImage frame() { return preview->glSurface()->grabFramebuffer(); }

    QWidget window;
    Preview *preview = nullptr;
};

TEST_F(LatexPreviewTest, TenRequestsInOneTurnStartOnePass)
{
    // Watches from before the first request, to catch the change to true as well.
    QSignalSpy rendering(preview, &LatexPreviewOpenGLWidget::renderingChanged);
    // The loop never returns to the event loop, so all ten requests fall into one turn.
    for (int i = 0; i < 10; ++i)
        preview->setLatexAndStyle(QStringLiteral("x^%1").arg(i), {});
    EXPECT_TRUE(preview->isRendering());
    QSignalSpy finished(preview, &LatexPreviewOpenGLWidget::renderFinished);
    TQ_TRY_VERIFY(!preview->isRendering());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(rendering.size(), 2);  // true once, false once
    EXPECT_TRUE(preview->hasFormula());
}

TEST_F(LatexPreviewTest, RequestsDuringAPassFoldIntoOneRerunWithTheNewestText)
{
    // The width of a single letter is the measure for the widths below.
    ASSERT_EQ(renderAndSettle(QStringLiteral("a")), 1);
    const int narrow = preview->formulaOnDisplay()->getWidth();
    std::vector<int> widths;
    // Notes which formula is on display each time a pass ends; wider means more letters.
    QObject::connect(preview, &LatexPreviewOpenGLWidget::renderFinished,
            [&](bool) { widths.push_back(preview->formulaOnDisplay()->getWidth()); });
    {
        // While this lock is held the first pass cannot finish, so the later requests are certain
        // to arrive during it. It is released at the end of the scope.
        auto held = LatexRenderBridge::instance().holdRenderLock();
        preview->setLatexAndStyle(QStringLiteral("ab"), {});
        TQ_TRY_VERIFY(preview->passInFlight());
        preview->setLatexAndStyle(QStringLiteral("abc"), {});
        preview->setLatexAndStyle(QStringLiteral("abcdefgh"), {});
        // Gives queued work the chance to start a second pass, which must not happen while one is
        // in flight.
        QCoreApplication::processEvents();
    }
    TQ_TRY_VERIFY(!preview->isRendering());
    ASSERT_EQ(widths.size(), size_t(2)) << "the running pass, then exactly one more";
    // The first pass still drew ab. The rerun drew abcdefgh, and abc in between was never shown.
    EXPECT_GT(widths[0], narrow);
    EXPECT_GT(widths[1], widths[0]) << "the rerun takes the newest text";
}

TEST_F(LatexPreviewTest, FailedPassesKeepOrClearTheFormula)
{
    renderAndSettle(QStringLiteral("\\frac{a}{b}"));
    const auto shown = preview->formulaOnDisplay();
    ASSERT_TRUE(shown);

    QSignalSpy finished(preview, &LatexPreviewOpenGLWidget::renderFinished);
    // The extra closing brace makes the parse fail.
    renderAndSettle(QStringLiteral("\\frac{a}{b}}"));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    // The very same object stays on display, not an equal one rendered again.
    EXPECT_EQ(preview->formulaOnDisplay(), shown);
    EXPECT_FALSE(preview->lastError().empty());

    // A failure without a message gets a general text, so the error is not left empty.
    preview->applyRenderResult(nullptr, "");
    EXPECT_EQ(preview->lastError(), "LaTeX parse failed");
    EXPECT_EQ(preview->formulaOnDisplay(), shown);

    // With blank text a null result clears the display, unlike the failures above, which keep the
    // last formula.
    preview->setLatexAndStyle(QStringLiteral("  "), {});
    preview->applyRenderResult(nullptr, "blank");
    EXPECT_FALSE(preview->hasFormula());

    renderAndSettle(QStringLiteral("y"));
    // A successful pass also removes the error of the one before.
    EXPECT_TRUE(preview->lastError().empty());
}

// An empty preview clears its surface without drawing its picture; the
// formula after it must still be drawn afresh, not the one before it.
TEST_F(LatexPreviewTest, AnEmptiedPreviewShowsWhiteAndTheNextFormulaInFull)
{
    // Gives the number of differing pixels, so 0 means a match. Zoom 1 and no scrolling are
    // assumed.
    const auto matchesEngine = [this] {
        const QImage shown = frame();
        return differingPixels(shown, engineFrame(preview->formulaOnDisplay(), preview->renderStyle(), shown.size(),
                                                  1.0, 0, 0));
    };
    renderAndSettle(QStringLiteral("\\frac{a}{b}"));
    EXPECT_EQ(matchesEngine(), 0);

    preview->setLatexAndStyle(QStringLiteral("  "), {});
    preview->applyRenderResult(nullptr, "blank");
    ASSERT_FALSE(preview->hasFormula());
    QImage white(frame().size(), QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    EXPECT_EQ(differingPixels(frame(), white), 0);

    renderAndSettle(QStringLiteral("\\frac{a}{b}"));
    ASSERT_TRUE(preview->hasFormula());
    EXPECT_EQ(matchesEngine(), 0);
}

TEST_F(LatexPreviewTest, CtrlWheelZoomsByNotchesWithinBounds)
{
    renderAndSettle(QStringLiteral("x"));
    struct Case
    {
        double start;
        QPoint angle;
        QPoint pixels;
        double expected;
    };
    // A notch is 120 angle units and changes a zoom of 1.0 by 0.1, so 60 gives 1.05. Ten notches
    // back in one event stop at 0.5 rather than going to 0, and from 0.105 a notch back ends at
    // 0.1.
    const Case cases[] = {
        {1.0, {0, 120}, {}, 1.1},
        {1.0, {0, -120}, {}, 0.9},
        {1.0, {0, 60}, {}, 1.05},
        {1.0, {0, 120}, {0, 400}, 1.1},  // a touchpad's pixel delta does not count
        {1.0, {0, -1200}, {}, 0.5},
        {1.0, {0, 1200}, {}, 2.0},
        {4.9, {0, 120}, {}, 5.0},
        {0.105, {0, -120}, {}, 0.1},
    };
    for (const Case &c : cases) {
        preview->setZoom(c.start);
        QWheelEvent wheel(QPointF(10, 10), preview->mapToGlobal(QPointF(10, 10)), c.pixels, c.angle, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        // Delivered synchronously, so the result can be read on the next line.
        QCoreApplication::sendEvent(preview, &wheel);
        EXPECT_TRUE(wheel.isAccepted());
        EXPECT_NEAR(preview->zoomFactor(), c.expected, 1e-9) << c.start << " " << c.angle.y();
    }
}

TEST_F(LatexPreviewTest, CtrlWheelKeepsTheContentPointUnderThePointer)
{
    renderAndSettle(QStringLiteral("\\sum_{i=0}^{n} i^2 + \\frac{a}{b} + x_1 + x_2 + x_3"));
    preview->setZoom(3.0);
    preview->setScroll(20, 10);
    const QPointF at(50, 30);
    // With the pointer at 50, an offset of 20 and zoom 3 this is 70 / 3, about 23.33. After the
    // zoom the offset has to change so that the same value is under the pointer.
    const double contentX = (at.x() + preview->scrollOffsetX()) / preview->zoomFactor();
    QWheelEvent wheel(at, preview->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(preview, &wheel);
    EXPECT_NEAR((at.x() + preview->scrollOffsetX()) / preview->zoomFactor(), contentX, 1e-9);
}

// A fraction too wide to break, and a tall one zoomed: the range is what
// lies outside the widget, and scrolling moves the picture by the offset
// down to the formula's last column and row.
TEST_F(LatexPreviewTest, WideAndZoomedFormulasScrollToTheirEnds)
{
    struct Case
    {
        const char *latex;
        float fontSize;
        double zoom;
        bool wide, tall;
    };
    const Case cases[] = {
        {"\\frac{a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w+x+y+z}{2}", 20, 1.0, true, false},
        {"\\frac{a+b+c+d}{\\frac{b}{\\frac{c}{d}}}", 40, 4.0, true, true},
    };
    for (const Case &c : cases) {
        LatexRenderStyle style;
        style.fontSize = c.fontSize;
        renderAndSettle(QString::fromUtf8(c.latex), style);
        preview->setZoom(c.zoom);
        const auto formula = preview->formulaOnDisplay();
        ASSERT_TRUE(formula) << c.latex;
        // The range is the zoomed width less the widget's, rounded up and never negative: a width
        // of 100 at zoom 4 in a widget of 300 gives 100.
        EXPECT_EQ(preview->scrollRangeX(),
                  std::max(0, int(std::ceil(c.zoom * formula->getWidth() - preview->width()))))
            << c.latex;
        EXPECT_EQ(preview->scrollRangeX() > 0, c.wide) << c.latex;
        EXPECT_EQ(preview->scrollRangeY() > 0, c.tall) << c.latex;

        preview->setScrollOffsets(0, 0);
        const QImage start = frame();
        // Far beyond any range, so reading the offsets back shows that they stop exactly at its
        // end.
        preview->setScrollOffsets(1e9, 1e9);
        EXPECT_EQ(preview->scrollOffsetX(), preview->scrollRangeX()) << c.latex;
        EXPECT_EQ(preview->scrollOffsetY(), preview->scrollRangeY()) << c.latex;
        const QImage end = frame();
        // Proves that the picture moved at all, before its position is compared.
        EXPECT_GT(differingPixels(start, end), 50) << c.latex;
        const QImage expected = engineFrame(formula, preview->renderStyle(), end.size(), c.zoom,
                                            preview->scrollOffsetX(), preview->scrollOffsetY());
        EXPECT_EQ(differingPixels(end, expected), 0) << c.latex;
        // Scrolled to its end, the widget holds the drawing's last column
        // and row of ink.
        QRect ink;
        // Large enough for the complete zoomed formula, so its ink can be measured without
        // scrolling.
        const QSize whole(int(std::ceil(c.zoom * formula->getWidth())), int(std::ceil(c.zoom * formula->getHeight())));
        const QImage drawing =
            engineFrame(formula, preview->renderStyle(), whole, c.zoom, 0, 0).convertToFormat(QImage::Format_RGB32);
        // Unites all dark pixels into one rectangle; a null QRect takes over the first one it is
        // joined with.
        for (int row = 0; row < drawing.height(); ++row)
            for (int col = 0; col < drawing.width(); ++col)
                if (qGray(drawing.pixel(col, row)) < 128)
                    ink |= QRect(col, row, 1, 1);
        // right() is the index of the last column, so it has to be less than the width: column 499
        // at a range of 200 lands on 299, just inside 300.
        EXPECT_LT(ink.right() - preview->scrollRangeX(), preview->width()) << c.latex;
        EXPECT_LT(ink.bottom() - preview->scrollRangeY(), preview->height()) << c.latex;
    }
}

// The wheel scrolls as in any scrolled view: forward shows what lies before,
// a notch moves the system's number of lines, and a formula that scrolls
// only sideways takes the plain wheel sideways.
TEST_F(LatexPreviewTest, PlainWheelScrollsWhatDoesNotFit)
{
    renderAndSettle(QStringLiteral("x"));
    QWheelEvent fits(QPointF(10, 10), preview->mapToGlobal(QPointF(10, 10)), {}, {0, -120}, Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(preview, &fits);
    EXPECT_FALSE(fits.isAccepted()) << "left to the parent";

    // Taken from the system setting instead of a fixed number, since it can differ between
    // desktops.
    const double notch = QApplication::wheelScrollLines() * LatexPreviewOpenGLWidget::scrollLine;
    struct Case
    {
        const char *what;
        QPoint angle, pixels;
        QPointF from, to;
    };
    LatexRenderStyle style;
    style.fontSize = 20;
    renderAndSettle(QStringLiteral("\\frac{a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w+x+y+z}{2}"), style);
    ASSERT_TRUE(preview->canScrollHorizontally());
    ASSERT_FALSE(preview->canScrollVertically());
    // Offsets grow against the sign of the delta: -120 adds a notch, 120 takes one off. If a pixel
    // delta is given it counts instead of the angle, so -7 moves by 7 and not by a notch.
    const Case wide[] = {
        {"back a notch", {0, -120}, {}, {0, 0}, {notch, 0}},
        {"forward a notch", {0, 120}, {}, {100, 0}, {100 - notch, 0}},
        {"half a notch of a fine wheel", {0, -60}, {}, {0, 0}, {notch / 2, 0}},
        {"tilted", {-120, 0}, {}, {0, 0}, {notch, 0}},
        {"touchpad", {0, -120}, {0, -7}, {0, 0}, {7, 0}},
    };
    // Concerns only the render of the tall formula further down; the wide cases run on the one
    // already rendered at size 20.
    style.fontSize = 40;
    const Case tall[] = {
        {"back a notch", {0, -120}, {}, {0, 0}, {0, notch}},
        {"tilted", {-120, 0}, {}, {0, 0}, {notch, 0}},
        {"touchpad", {-3, -120}, {-5, -7}, {10, 10}, {15, 17}},
    };
    const auto roll = [&](const Case &c) {
        // Sets the start for each case, so that none depends on where the last one ended.
        preview->setScrollOffsets(c.from.x(), c.from.y());
        QWheelEvent wheel(QPointF(10, 10), preview->mapToGlobal(QPointF(10, 10)), c.pixels, c.angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(preview, &wheel);
        EXPECT_TRUE(wheel.isAccepted()) << c.what;
        EXPECT_NEAR(preview->scrollOffsetX(), c.to.x(), 1e-9) << c.what;
        EXPECT_NEAR(preview->scrollOffsetY(), c.to.y(), 1e-9) << c.what;
    };
    for (const Case &c : wide)
        roll(c);

    renderAndSettle(QStringLiteral("\\frac{a+b+c+d}{\\frac{b}{\\frac{c}{d}}}"), style);
    // Large enough to leave something to scroll in both directions, which the tall cases need.
    preview->setZoom(5.0);
    ASSERT_TRUE(preview->canScrollHorizontally() && preview->canScrollVertically());
    for (const Case &c : tall)
        roll(c);
}

TEST_F(LatexPreviewTest, ResizeSetsTheTextWidthAndRendersOnlyOnAChange)
{
    renderAndSettle(QStringLiteral("x+y"));
    // Otherwise the layout could put the preview back to the window's size.
    window.layout()->setEnabled(false);
    preview->resize(60, 100);
    // A width of 60 gives a text width of 100, the least the preview uses.
    EXPECT_EQ(preview->renderStyle().textWidth, 100);
    EXPECT_TRUE(preview->isRendering());
    TQ_TRY_VERIFY(!preview->isRendering());
    // 80 also ends at 100. The text width has not changed, so no pass starts although the widget
    // has another size.
    preview->resize(80, 90);
    EXPECT_EQ(preview->renderStyle().textWidth, 100);
    EXPECT_FALSE(preview->isRendering());
}

TEST_F(LatexPreviewTest, FrameEqualsTheEngineDrawingInEveryRenderMode)
{
    for (int mode : {0, 1, 2}) {
        LatexRenderStyle style;
        style.renderMode = mode;
        style.insetLeft = 6;
        style.insetTop = 4;
        style.fontSize = 20;
        renderAndSettle(QStringLiteral("\\frac{a}{b}+\\sqrt{x^2+1}"), style);
        for (const double zoom : {1.0, 1.7}) {
            preview->setZoom(zoom);
            // A fractional offset, only in the zoomed round, also checks positions between whole
            // pixels.
            preview->setScroll(zoom > 1 ? 5.5 : 0, zoom > 1 ? 3 : 0);
            // setScroll() applies no limit, so this brings the offsets into range; the expected
            // image then uses the values read back.
            preview->clampScrollOffsets();
            const QImage shown = frame();
            const QImage expected = engineFrame(preview->formulaOnDisplay(), preview->renderStyle(), shown.size(),
                                                zoom, preview->scrollOffsetX(), preview->scrollOffsetY());
            EXPECT_EQ(differingPixels(shown, expected), 0) << "mode " << mode << " zoom " << zoom;
        }
    }
}

// Glyphs reach past the formula's box (an arrow's barbs above it, \sqcap's
// bar, \therefore's dots below the baseline): with no insets the preview
// still shows them whole, as the copies do, instead of cutting them at its
// edge.
TEST_F(LatexPreviewTest, ZeroInsetsStillShowAllTheInk)
{
    struct Ink
    {
        QRect bounds;
        int pixels = 0;
    };
    // Pixels darker than mid-grey count as ink, which leaves out the faint edges of antialiasing.
    const auto inkOf = [](const QImage &image) {
        Ink ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    ink.bounds |= QRect(x, y, 1, 1);
                    ++ink.pixels;
                }
        return ink;
    };
    for (const char *source : {"\\overrightarrow{AB}", "\\sqcap", "\\therefore"}) {
        LatexRenderStyle style;
        style.fontSize = 40;
        renderAndSettle(QString::fromUtf8(source), style);
        ASSERT_TRUE(preview->hasFormula()) << source;
        const Ink shown = inkOf(frame().convertToFormat(QImage::Format_RGB32));

        // The formula drawn with room around it.
        std::string error;
        // The same source rendered directly, without the preview, as the measure for what has to
        // be visible.
        const auto plain = LatexRenderBridge::instance().render(source, preview->renderStyle(), error);
        ASSERT_TRUE(plain) << error;
        // Space on every side, so that strokes reaching past the formula's box are not cut in the
        // reference.
        constexpr int kMargin = 20;
        const QSize room(plain->getWidth() + 2 * kMargin, plain->getHeight() + 2 * kMargin);
        auto surface = gfx::Surface::makeRaster(room.width(), room.height());
        {
            gfx::Canvas canvas(*surface);
            canvas.clear(0xFFFFFFFFu);
            Graphics2D_cairo graphics(&canvas, 0);
            LatexRenderBridge::instance().engine()->draw(plain, graphics, kMargin, kMargin);
        }
        const Ink whole = inkOf(QImage(surface->pixels(), room.width(), room.height(), surface->stride(),
                                       QImage::Format_ARGB32_Premultiplied)
                                    .convertToFormat(QImage::Format_RGB32));
        // Sizes are compared, not positions, because the margin shifts the reference.
        EXPECT_NEAR(shown.bounds.height(), whole.bounds.height(), 1) << source;
        EXPECT_NEAR(shown.bounds.width(), whole.bounds.width(), 1) << source;
        // Allows 2 percent plus 2 pixels: for 1000 ink pixels that is 22.
        EXPECT_NEAR(shown.pixels, whole.pixels, whole.pixels / 50 + 2) << source;
        // The preview's content is the size of the picture that holds the ink.
        EXPECT_GE(preview->formulaOnDisplay()->getHeight(), shown.bounds.bottom() + 1) << source;
    }
}

TEST_F(LatexPreviewTest, LetterAndNumberStylesDrawDifferently)
{
    std::vector<QImage> frames;
    for (int code = 0; code < 4; ++code) {
        LatexRenderStyle style;
        style.letterFontStyle = code;
        // The text has both letters and digits, and both styles change together, so a difference
        // in either is enough to tell two frames apart.
        style.numberFontStyle = code;
        style.fontSize = 24;
        renderAndSettle(QStringLiteral("xy+12"), style);
        frames.push_back(frame());
    }
    // Compares each pair once: four frames make six pairs.
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_GT(differingPixels(frames[i], frames[j]), 0) << i << " vs " << j;
}

TEST_F(LatexPreviewTest, PaintingShowsTheLastImageWhileAPassWaitsOnTheEngine)
{
    renderAndSettle(QStringLiteral("\\frac{1}{2}"));
    const QImage before = frame();
    std::promise<void> release;
    std::promise<void> entered;
    // Draws on another thread with a graphics object that blocks inside the engine, so the engine
    // stays busy for as long as the test needs.
    auto holder = std::async(std::launch::async, [&, released = release.get_future().share()] {
        HoldingGraphics graphics(released, entered);
        LatexRenderBridge::instance().engine()->draw(preview->formulaOnDisplay(), graphics, 0, 0);
    });
    // From here on the engine is known to be held. Until then this thread leaves the preview
    // alone, because the other one reads the formula from it.
    entered.get_future().wait();
    preview->setLatexAndStyle(QStringLiteral("\\frac{3}{4}+5"), {});
    // The pass has started but cannot get past the held engine.
    TQ_TRY_VERIFY(preview->passInFlight());
    // The new zoom would change the picture if it could be drawn, so an unchanged frame shows that
    // the last image was used.
    preview->setZoom(1.5);
    EXPECT_EQ(differingPixels(frame(), before), 0) << "a frame comes without waiting, with the last image";
    release.set_value();
    holder.wait();
    TQ_TRY_VERIFY(!preview->isRendering());
    // Once the engine is free, the new formula and the new zoom both appear.
    EXPECT_NE(differingPixels(frame(), before), 0);
}

TEST_F(LatexPreviewTest, ExportedBytesReadBackAsAViewState)
{
    renderAndSettle(QStringLiteral("\\sqrt{x^2+1}"));
    QByteArray bytes;
    bool failed = false;
    // The answer comes later through one of the two callbacks, so the wait below ends on either.
    preview->exportViewState([&](QByteArray b) { bytes = std::move(b); }, [&] { failed = true; });
    TQ_TRY_VERIFY(!bytes.isEmpty() || failed);
    ASSERT_FALSE(failed);
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    enginetest::ViewStateDocument doc;
    // Reading the bytes with a separate reader checks the format itself, not just that something
    // was written.
    ASSERT_NO_THROW(doc = enginetest::ViewStateReader(data).read());
    EXPECT_TRUE(doc.hasRoot);
}

TEST_F(LatexPreviewTest, AWidgetDestroyedDuringAPassOrAnExportGetsNoCallback)
{
    renderAndSettle(QStringLiteral("x"));
    int callbacks = 0;
    {
        // Keeps both the pass and the export from finishing before the widget is deleted.
        auto held = LatexRenderBridge::instance().holdRenderLock();
        preview->setLatexAndStyle(QStringLiteral("y"), {});
        TQ_TRY_VERIFY(preview->passInFlight());
        preview->exportViewState([&](QByteArray) { ++callbacks; }, [&] { ++callbacks; });
        QObject::connect(preview, &LatexPreviewOpenGLWidget::renderFinished, [&](bool) { ++callbacks; });
        delete preview;
        preview = nullptr;
    }
    // First lets the workers finish, then delivers what they posted. Without both steps a late
    // callback could come after the check and go unnoticed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(callbacks, 0);
}

} // namespace

// Before any start-up; CTest runs this in a process of its own, as every case.
TEST(LatexPreviewBeforeStartUp, ExportFailsAtOnce)
{
    // A widget needs the application object, and this test has no fixture to provide it.
    app();
    LatexPreviewOpenGLWidget preview;
    bool failed = false;
    preview.exportViewState([](QByteArray) {}, [&] { failed = true; });
    // No event loop has run since the call, so the failure must be reported from within
    // exportViewState() itself.
    EXPECT_TRUE(failed);
}
