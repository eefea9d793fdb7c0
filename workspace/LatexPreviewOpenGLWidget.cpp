/*
 * Typesets LaTeX on the global thread pool and draws the result on the main thread. A request
 * raises generation and arms a zero-delay timer; its timeout starts a pass, whose result comes
 * back through the event loop to finishPass. That step shows the result and starts another pass if
 * text or style has moved on meanwhile. parseInFlight keeps this widget's typesetting and drawing
 * apart, since paintCanvas does not call the engine while it is set. The widget's fields are used
 * on the main thread, and a pass gets its own copies of text and style.
 */
#include "workspace/LatexPreviewOpenGLWidget.h"

#include "gfx/Canvas.h"
#include "tex/core/graphics/Graphics2D_cairo.h"
#include "tex/engine/LaTeXEngine.h"
#include "tex/engine/TeXRender.h"
#include "render/LatexRenderBridge.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 5.0;

// Results come back through the application object: a pool task must never
// post to the widget itself, which the main thread may delete at any time.
template <typename F>
void postToMainThread(F &&call)
{
    // Without an application object there is no event loop to deliver to, so the call is dropped.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::forward<F>(call), Qt::QueuedConnection);
}

} // namespace

LatexPreviewOpenGLWidget::LatexPreviewOpenGLWidget(QWidget *parent)
    : CairoGLWidget(parent)
{
    setFocusPolicy(Qt::WheelFocus);
}

LatexPreviewOpenGLWidget::~LatexPreviewOpenGLWidget() = default;

void LatexPreviewOpenGLWidget::setLatexAndStyle(const QString &text, const LatexRenderStyle &newStyle)
{
    latex = text;
    style = newStyle;
    requestRender();
}

void LatexPreviewOpenGLWidget::setRenderStyle(const LatexRenderStyle &newStyle)
{
    style = newStyle;
    requestRender();
}

void LatexPreviewOpenGLWidget::reportRendering(bool rendering)
{
    // Callers report freely after each step; the signal goes out only when the value flips.
    if (rendering == renderingReported)
        return;
    renderingReported = rendering;
    emit renderingChanged(rendering);
}

void LatexPreviewOpenGLWidget::requestRender()
{
    // Marks a pass that is already running as stale, which finishPass detects by comparing
    // numbers.
    ++generation;
    if (!coalesceTimer) {
        coalesceTimer = new QTimer(this);
        coalesceTimer->setSingleShot(true);
        coalesceTimer->setInterval(0);
        connect(coalesceTimer, &QTimer::timeout, this, &LatexPreviewOpenGLWidget::startParseOnWorker);
    }
    // Starting a waiting timer restarts it, so three requests in one turn of the event loop raise
    // generation by 3 but lead to one timeout.
    coalesceTimer->start();
    reportRendering(parseInFlight || coalesceTimer->isActive());
    if (formula)
        scheduleFrame();
}

void LatexPreviewOpenGLWidget::startParseOnWorker()
{
    // A second pass is never started beside the first; the flag makes finishPass run it
    // afterwards.
    if (parseInFlight) {
        rerunRequested = true;
        return;
    }
    parseInFlight = true;
    reportRendering(true);

    QPointer<LatexPreviewOpenGLWidget> guard(this);
    const uint64_t passGeneration = generation;
    // The source handed on ends at the first NUL character.
    QByteArray utf8 = latex.toUtf8();
    if (const qsizetype nul = utf8.indexOf('\0'); nul >= 0)
        utf8.truncate(nul);
    // Text and style are captured by value because the main thread may change them during the
    // pass. The guard is only carried along here and tested back on the main thread, where the
    // widget is deleted.
    QThreadPool::globalInstance()->start(
        [guard = std::move(guard), passGeneration, source = utf8.toStdString(), passStyle = style]() mutable {
            std::string error;
            std::shared_ptr<tex::TeXRender> result =
                LatexRenderBridge::instance().renderInkFitted(source, passStyle, error);
            postToMainThread([guard = std::move(guard), passGeneration, result = std::move(result),
                              error = std::move(error)]() mutable {
                if (guard)
                    guard->finishPass(passGeneration, std::move(result), error);
            });
        });
}

void LatexPreviewOpenGLWidget::finishPass(uint64_t passGeneration, std::shared_ptr<tex::TeXRender> result,
                                          const std::string &error)
{
    // Must be cleared before the result is applied, because paintCanvas refuses to draw a formula
    // while a pass is in flight.
    parseInFlight = false;
    // A stale result is still shown; the newest text follows in one pass.
    applyRenderResult(std::move(result), error);
    // If the pass began at generation 4 and two edits raised it to 6, one further pass covers
    // both, as it reads the current text.
    if (passGeneration != generation || rerunRequested) {
        rerunRequested = false;
        // The pass below takes the newest text: a pending timer would only
        // queue another one behind it.
        if (coalesceTimer)
            coalesceTimer->stop();
        startParseOnWorker();
        // Leaves the busy state reported as true, so listeners see no flicker between back-to-back
        // passes.
        return;
    }
    reportRendering(coalesceTimer && coalesceTimer->isActive());
}

void LatexPreviewOpenGLWidget::applyRenderResult(std::shared_ptr<tex::TeXRender> result, const std::string &error)
{
    const bool success = result != nullptr;
    if (success) {
        formula = std::move(result);
        errorText.clear();
    } else {
        // A failed pass keeps the last good formula on display, which suits half-typed input. Only
        // blank text removes it.
        errorText = error.empty() ? std::string("LaTeX parse failed") : error;
        if (latex.trimmed().isEmpty())
            formula.reset();
    }
    // The new formula may be smaller than the old one, leaving the offsets beyond its edge.
    clampScrollOffsets();
    // Drawn now, while no pass of this widget holds the engine.
    drawnValid = false;
    // Has to happen before finishPass starts a follow-up pass, which would block drawing again.
    // Clearing drawnValid stops paintCanvas from skipping the work as already done.
    renderFrame();
    scheduleFrame();
    emit renderFinished(success);
}

double LatexPreviewOpenGLWidget::contentWidth() const
{
    // Unscaled size including the insets; callers multiply by zoom before comparing it with the
    // widget.
    return formula ? formula->getWidth() + style.insetLeft + style.insetRight : 0;
}

double LatexPreviewOpenGLWidget::contentHeight() const
{
    return formula ? formula->getHeight() + style.insetTop + style.insetBottom : 0;
}

bool LatexPreviewOpenGLWidget::canScrollHorizontally() const
{
    return formula && contentWidth() * zoom > std::max(width(), 1);
}

bool LatexPreviewOpenGLWidget::canScrollVertically() const
{
    return formula && contentHeight() * zoom > std::max(height(), 1);
}

void LatexPreviewOpenGLWidget::clampScrollOffsets()
{
    if (!formula) {
        scrollX = 0;
        scrollY = 0;
    } else {
        // With content 300 wide at zoom 2 in a widget 400 wide, the largest offset is 600 - 400 =
        // 200. Content that fits gives 0, which pins the offset to the origin.
        const double maxX = std::max(0.0, zoom * contentWidth() - std::max(width(), 1));
        const double maxY = std::max(0.0, zoom * contentHeight() - std::max(height(), 1));
        scrollX = scrollX > maxX ? maxX : std::max(scrollX, 0.0);
        scrollY = scrollY > maxY ? maxY : std::max(scrollY, 0.0);
    }
    // Emitted even when no offset moved, because zoom, widget size or formula may have changed the
    // scroll ranges.
    emit viewChanged();
}

int LatexPreviewOpenGLWidget::scrollRangeX() const
{
    // Rounded up so that an overflow of 0.4 pixels still gives a range of 1 and the last fraction
    // can be reached.
    return formula ? int(std::ceil(std::max(0.0, zoom * contentWidth() - std::max(width(), 1)))) : 0;
}

int LatexPreviewOpenGLWidget::scrollRangeY() const
{
    return formula ? int(std::ceil(std::max(0.0, zoom * contentHeight() - std::max(height(), 1)))) : 0;
}

void LatexPreviewOpenGLWidget::setScrollOffsets(double x, double y)
{
    // Also ends the loop that would arise if a viewChanged handler wrote the same offsets back.
    if (x == scrollX && y == scrollY)
        return;
    scrollX = x;
    scrollY = y;
    clampScrollOffsets();
    scheduleFrame();
}

void LatexPreviewOpenGLWidget::setZoom(double factor)
{
    zoom = std::clamp(factor, kMinZoom, kMaxZoom);
    clampScrollOffsets();
    scheduleFrame();
}

void LatexPreviewOpenGLWidget::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Fractional notches of the angle delta; touchpads' pixel deltas
        // would give factors far from one notch's 10 %.
        const double notches = event->angleDelta().y() / 120.0;
        // One notch forward gives 1.1. The clamp matters for large deltas: ten notches back would
        // otherwise give a factor of 0.
        const double factor = std::clamp(1.0 + 0.1 * notches, 0.5, 2.0);
        const double old = zoom;
        const double now = std::clamp(old * factor, kMinZoom, kMaxZoom);
        const QPointF at = event->position();
        zoom = now;
        // Keeps the content point under the cursor in place. With the cursor at 100, an offset of
        // 50 and zoom going from 1.0 to 1.1, the new offset is 150 * 1.1 - 100 = 65. The clamp
        // below may still shift it at the edges.
        scrollX = (at.x() + scrollX) / old * now - at.x();
        scrollY = (at.y() + scrollY) / old * now - at.y();
    } else {
        const bool horizontal = canScrollHorizontally();
        const bool vertical = canScrollVertically();
        // Nothing to scroll, so the event is left for a parent widget to use.
        if (!horizontal && !vertical) {
            event->ignore();
            return;
        }
        // Turning the wheel forward shows what lies before, as in any scrolled
        // view: a notch moves as many lines of the scroll bars as the system
        // says, and a formula that only scrolls sideways takes the plain wheel
        // sideways.
        const QPoint pixels = event->pixelDelta();
        // With a system setting of 3 lines, a notch moves 3 * 20 = 60 pixels. Pixel deltas, where
        // the device supplies them, are used unscaled.
        const double notch = QApplication::wheelScrollLines() * scrollLine;
        QPointF step = !pixels.isNull() ? QPointF(pixels) : QPointF(event->angleDelta()) / 120.0 * notch;
        if (!vertical && step.x() == 0)
            step = QPointF(step.y(), 0);
        if (horizontal)
            scrollX -= step.x();
        if (vertical)
            scrollY -= step.y();
    }
    clampScrollOffsets();
    event->accept();
    scheduleFrame();
}

void LatexPreviewOpenGLWidget::resizeEvent(QResizeEvent *event)
{
    CairoGLWidget::resizeEvent(event);
    if (width() > 0) {
        const int wanted = std::max(width(), 100);
        // Line breaking depends on the text width, so only a change of width needs a new pass; a
        // change of height just moves the scroll limits. Widths below 100 are typeset as 100.
        if (wanted != style.textWidth) {
            style.textWidth = wanted;
            if (!latex.isEmpty() && LatexRenderBridge::instance().isReady())
                requestRender();
        }
    }
    clampScrollOffsets();
}

void LatexPreviewOpenGLWidget::showEvent(QShowEvent *event)
{
    CairoGLWidget::showEvent(event);
    clampScrollOffsets();
    scheduleFrame();
}

// Gathers what decides the raster's content, so that two views can be compared. The formula
// pointer serves as an identity and is not dereferenced; applyRenderResult invalidates the drawn
// view, so a reused address cannot pass for the old formula. Render modes other than 1 and 2 count
// as 0.
LatexPreviewOpenGLWidget::DrawnView LatexPreviewOpenGLWidget::currentView() const
{
    DrawnView view;
    view.formula = formula.get();
    view.raster = rasterSerial();
    view.zoom = zoom;
    view.scrollX = scrollX;
    view.scrollY = scrollY;
    view.renderMode = style.renderMode == 1 || style.renderMode == 2 ? style.renderMode : 0;
    view.insetLeft = style.insetLeft;
    view.insetTop = style.insetTop;
    return view;
}

void LatexPreviewOpenGLWidget::paintCanvas(gfx::Canvas *canvas)
{
    const DrawnView view = currentView();
    if (drawnValid && view == drawn)
        return;
    // The engine is busy with this widget's pass: keep the last image (its
    // result is drawn when the pass ends) unless the raster is new.
    if (parseInFlight && drawnValid && view.raster == drawn.raster && formula)
        return;
    canvas->clear(0xFFFFFFFFu);
    LatexRenderBridge &bridge = LatexRenderBridge::instance();
    // Reached during a pass when the raster is new or nothing valid was drawn; the canvas then
    // stays white.
    if (formula && !parseInFlight && bridge.isReady()) {
        if (std::shared_ptr<LaTeXEngine> engine = bridge.engine()) {
            Graphics2D_cairo graphics(canvas, view.renderMode);
            engine->draw(formula, graphics, int(style.insetLeft), int(style.insetTop));
        }
    }
    drawn = view;
    // A white canvas painted in place of a formula during a pass is not recorded as valid, so the
    // next paint tries again.
    drawnValid = !parseInFlight || !formula;
}

bool LatexPreviewOpenGLWidget::frameIsBlank()
{
    if (formula)
        return false;
    // The raster keeps whatever it held: the next formula draws it afresh.
    drawnValid = false;
    return true;
}

void LatexPreviewOpenGLWidget::exportViewState(std::function<void(QByteArray)> onSuccess,
                                               std::function<void()> onFailure)
{
    LatexRenderBridge &bridge = LatexRenderBridge::instance();
    // This failure is reported synchronously, before the method returns; later outcomes arrive
    // through the event loop.
    if (!formula || !bridge.isReady()) {
        if (onFailure)
            onFailure();
        return;
    }
    QPointer<LatexPreviewOpenGLWidget> guard(this);
    // The captured shared pointer keeps the exported formula alive even if a new pass replaces it
    // on display meanwhile.
    QThreadPool::globalInstance()->start([guard = std::move(guard), shown = formula, onSuccess = std::move(onSuccess),
                                          onFailure = std::move(onFailure)]() mutable {
        std::vector<uint8_t> bytes;
        const std::shared_ptr<LaTeXEngine> engine = LatexRenderBridge::instance().engine();
        // A missing engine, a failed export and an empty result all become an empty array, which
        // the main thread reads as failure.
        const bool ok = engine && engine->exportViewState(shown, bytes) && !bytes.empty();
        QByteArray data = ok ? QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()))
                             : QByteArray();
        postToMainThread([guard = std::move(guard), data = std::move(data), onSuccess = std::move(onSuccess),
                          onFailure = std::move(onFailure)]() mutable {
            // With the widget gone neither callback runs, so callers cannot rely on one for
            // cleanup.
            if (!guard)
                return;
            if (!data.isEmpty()) {
                if (onSuccess)
                    onSuccess(std::move(data));
            } else if (onFailure) {
                onFailure();
            }
        });
    });
}
