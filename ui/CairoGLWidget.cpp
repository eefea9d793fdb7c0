#include "ui/CairoGLWidget.h"

#include "gfx/Canvas.h"
#include "gfx/Geometry.h"
#include "gfx/Surface.h"
#include "ui/DefaultSurfaceFormat.h"
#include "ui/GLDriverWarmUp.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

#include <cmath>
#include <utility>
#include <vector>

// The OpenGL surface inside a CairoGLWidget: it hands Qt's GL callbacks to
// its owner and lets mouse and wheel input through to it.
class CairoGLSurface : public QOpenGLWidget
{
public:
    explicit CairoGLSurface(CairoGLWidget *owner)
        : QOpenGLWidget(owner)
        , owner(owner)
    {
        setFormat(defaultSurfaceFormat());
        setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void initializeGL() override
    {
        // Re-parenting into another window replaces the context.
        if (QOpenGLContext *context = QOpenGLContext::currentContext())
            connect(context, &QOpenGLContext::aboutToBeDestroyed, owner, [o = owner] { o->releaseGLResources(); });
        owner->initializeGL();
    }
    void resizeGL(int width, int height) override { owner->resizeGL(width, height); }
    void paintGL() override { owner->paintGL(); }

private:
    CairoGLWidget *owner;
};

namespace {

void clearTo(float red, float green, float blue)
{
    if (QOpenGLContext *context = QOpenGLContext::currentContext()) {
        QOpenGLFunctions *gl = context->functions();
        gl->glClearColor(red, green, blue, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
}

void clearRed()
{
    clearTo(1, 0, 0);
}

std::vector<QPointer<CairoGLWidget>> &pendingSurfaces()
{
    static std::vector<QPointer<CairoGLWidget>> widgets;
    return widgets;
}

bool &holdingPendingSurfaces()
{
    static bool holding = false;
    return holding;
}

} // namespace

bool CairoGLWidget::openGLAvailable()
{
    static const bool available = [] {
        // The offscreen and framebuffer platforms may make contexts (GLX)
        // yet cannot show an OpenGL widget in a window.
        const QString platform = QGuiApplication::platformName();
        if (!platform.startsWith(QLatin1String("xcb")) && !platform.startsWith(QLatin1String("wayland")))
            return false;
        QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
        if (!integration || !integration->hasCapability(QPlatformIntegration::OpenGL)
            || !integration->hasCapability(QPlatformIntegration::RasterGLSurface))
            return false;
        // The start-up worker may have tried a context already.
        if (const std::optional<bool> made = GLDriverWarmUp::wait())
            return *made;
        QOpenGLContext probe;
        probe.setFormat(defaultSurfaceFormat());
        return probe.create();
    }();
    return available;
}

CairoGLWidget::CairoGLWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // While the start-up worker is still loading the driver, the main
    // window goes on building and the surface joins it later, just before it
    // shows. Elsewhere the surface must exist before the window is made: an
    // OpenGL child added to a made window makes Qt replace its native window.
    if (holdingPendingSurfaces() && GLDriverWarmUp::answerPending())
        pendingSurfaces().emplace_back(this);
    else
        attachSurface();
}

void CairoGLWidget::attachPendingSurfaces()
{
    for (const QPointer<CairoGLWidget> &widget : std::exchange(pendingSurfaces(), {}))
        if (widget)
            widget->attachSurface();
}

void CairoGLWidget::attachSurface()
{
    if (std::exchange(surfaceDecided, true))
        return;
    if (openGLAvailable()) {
        surface = new CairoGLSurface(this);
        surface->setGeometry(rect());
    }
}

CairoGLWidget::HoldPendingSurfaces::HoldPendingSurfaces() : wasHolding(std::exchange(holdingPendingSurfaces(), true))
{
}

CairoGLWidget::HoldPendingSurfaces::~HoldPendingSurfaces()
{
    holdingPendingSurfaces() = wasHolding;
}

bool CairoGLWidget::event(QEvent *event)
{
    // A widget shown before the hand-over takes its surface now.
    if (event->type() == QEvent::Show)
        attachSurface();
    return QWidget::event(event);
}

CairoGLWidget::~CairoGLWidget()
{
    // The surface's context calls releaseGLResources as it goes: let that
    // happen while this widget is whole, not from ~QWidget's child clean-up.
    delete surface;
    surface = nullptr;
}

double CairoGLWidget::devicePixelRatioNow() const
{
    return surface ? surface->devicePixelRatioF() : devicePixelRatioF();
}

void CairoGLWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (surface)
        surface->setGeometry(rect());
    const double ratio = devicePixelRatioNow();
    const int w = int(std::lround(width() * ratio));
    const int h = int(std::lround(height() * ratio));
    if (w > 0 && h > 0) {
        surfaceW = w;
        surfaceH = h;
    }
    scheduleFrame();
}

void CairoGLWidget::initializeGL()
{
    glReady = QOpenGLContext::currentContext() != nullptr;
}

void CairoGLWidget::releaseGLResources()
{
    // The texture of each frame belongs to the painter; only the state goes.
    glReady = false;
}

void CairoGLWidget::resizeGL(int width, int height)
{
    // Qt hands logical sizes; the raster is in device pixels.
    const double ratio = devicePixelRatioNow();
    surfaceW = int(std::lround(width * ratio));
    surfaceH = int(std::lround(height * ratio));
    ensureSurface(surfaceW, surfaceH);
}

void CairoGLWidget::ensureSurface(int width, int height)
{
    if ((surface && !glReady) || width <= 0 || height <= 0) {
        raster = QImage();
        return;
    }
    if (raster.width() == width && raster.height() == height)
        return;
    raster = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    ++rasterSerialNo;
    raster.fill(Qt::white);
    raster.setDevicePixelRatio(devicePixelRatioNow());
}

void CairoGLWidget::renderFrame()
{
    if (surfaceW > 0 && surfaceH > 0)
        ensureSurface(surfaceW, surfaceH);
    if (raster.isNull())
        return;
    auto target = gfx::Surface::makeRasterDirect(raster.bits(), raster.width(), raster.height(),
                                                 int(raster.bytesPerLine()));
    if (!target)
        return;
    gfx::Canvas canvas(*target);
    canvas.clipRect(gfx::RectF{0, 0, float(surfaceW), float(surfaceH)});
    canvas.save();
    const auto ratio = float(devicePixelRatioNow());
    canvas.scale(ratio, ratio);
    canvas.scale(float(zoom), float(zoom));
    canvas.translate(float(-scrollX / zoom), float(-scrollY / zoom));
    paintCanvas(&canvas);
    canvas.restore();
}

void CairoGLWidget::showRaster(QPainter &painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), raster);
}

void CairoGLWidget::paintGL()
{
    if (!glReady) {
        clearRed();
        return;
    }
    if (surfaceW > 0 && surfaceH > 0)
        ensureSurface(surfaceW, surfaceH);
    if (raster.isNull()) {
        clearRed();
        return;
    }
    // An empty frame (the preview before its first formula, as the window
    // first shows) needs neither the raster's texture nor the painter's shaders.
    if (frameIsBlank()) {
        clearTo(1, 1, 1);
        return;
    }
    renderFrame();
    QPainter painter(surface);
    showRaster(painter);
}

void CairoGLWidget::paintEvent(QPaintEvent *)
{
    if (surface)
        return;
    QPainter painter(this);
    renderFrame();
    if (raster.isNull()) {
        painter.fillRect(rect(), Qt::red);
        return;
    }
    showRaster(painter);
}

void CairoGLWidget::scheduleFrame()
{
    update();
    if (surface)
        surface->update();
}

void CairoGLWidget::paintCanvas(gfx::Canvas *)
{
}
