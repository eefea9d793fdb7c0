#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class QOpenGLWidget;

namespace gfx {
class Canvas;
}

// The base of every widget that draws with gfx. Subclasses draw in
// paintCanvas only; the base applies the pixel ratio, the zoom and the
// scroll offsets first, so a point (x, y) of the hook shows at logical
// position (zoom * x - scrollX, zoom * y - scrollY).
//
// The hook draws into a raster of the device-pixel size, which persists
// between frames (a hook may leave it as it was), and each frame shows it on
// an OpenGL surface (an inner QOpenGLWidget). Where no OpenGL context can be
// made (remote X, some virtual machines, the offscreen platform) the widget
// paints the same raster with QPainter instead, so content shows everywhere.
class CairoGLWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CairoGLWidget(QWidget *parent = nullptr);
    ~CairoGLWidget() override;

    // The inner OpenGL surface; null when the widget paints without OpenGL.
    QOpenGLWidget *glSurface() const { return surface; }
    // Whether windows of this process can show an OpenGL widget (main thread).
    static bool openGLAvailable();
    // Widgets made while a HoldPendingSurfaces lives and the start-up
    // worker is still loading the OpenGL driver wait for their surface; this
    // gives it to them (main thread; may wait for the worker). Call before
    // their window is first shown.
    static void attachPendingSurfaces();
    class HoldPendingSurfaces
    {
    public:
        HoldPendingSurfaces();
        ~HoldPendingSurfaces();
        HoldPendingSurfaces(const HoldPendingSurfaces &) = delete;
        HoldPendingSurfaces &operator=(const HoldPendingSurfaces &) = delete;

    private:
        bool wasHolding;
    };

    int surfaceWidth() const { return surfaceW; }
    int surfaceHeight() const { return surfaceH; }
    double zoomFactor() const { return zoom; }
    double scrollOffsetX() const { return scrollX; }
    double scrollOffsetY() const { return scrollY; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Called with the surface's context current.
    virtual void initializeGL();
    // Sizes in logical pixels, as Qt hands them; stored in device pixels.
    virtual void resizeGL(int width, int height);
    virtual void paintGL();
    // (Re)makes the raster for a device-pixel size; drops it for a zero size.
    void ensureSurface(int width, int height);
    // The drawing hook; the base draws nothing.
    virtual void paintCanvas(gfx::Canvas *canvas);
    // True when the hook would leave the frame plain white: the OpenGL path
    // then clears the surface instead of running the hook and drawing the
    // raster, which is left as it was.
    virtual bool frameIsBlank() { return false; }

    // Runs the hook into the raster now, outside any paint event.
    void renderFrame();
    // Shows the raster again (both paint paths).
    void scheduleFrame();
    double devicePixelRatioNow() const;
    // Changes whenever the raster is made anew (it starts white).
    quint64 rasterSerial() const { return rasterSerialNo; }

    double zoom = 1.0;
    double scrollX = 0.0;
    double scrollY = 0.0;

private:
    friend class CairoGLSurface;
    void releaseGLResources();
    void showRaster(class QPainter &painter);
    void attachSurface();

    QOpenGLWidget *surface = nullptr;
    bool surfaceDecided = false;
    bool glReady = false;
    int surfaceW = 0;
    int surfaceH = 0;
    QImage raster;
    quint64 rasterSerialNo = 0;
};
