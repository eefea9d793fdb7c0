#pragma once

#include "ui/CairoGLWidget.h"
#include "render/LatexRenderStyle.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace tex {
class TeXRender;
}

// The live preview of the LaTeX being typed: typesets text and style on a
// pool task through LatexRenderBridge whenever they change (bursts fold into
// one pass, never more than one at a time), shows the last laid-out formula,
// zooms with Ctrl and the wheel, scrolls with the wheel, and exports the
// formula's view state for the copy paths.
//
// The formula is drawn into the widget's raster when its pass ends, on the
// main thread; painting while the next pass runs shows that image and never
// waits on the engine.
class LatexPreviewOpenGLWidget : public CairoGLWidget
{
    Q_OBJECT
public:
    // One line of the scroll bars; a wheel notch scrolls the system's number of lines.
    static constexpr int scrollLine = 20;

    explicit LatexPreviewOpenGLWidget(QWidget *parent = nullptr);
    ~LatexPreviewOpenGLWidget() override;

    void setLatexAndStyle(const QString &latex, const LatexRenderStyle &style);
    void setRenderStyle(const LatexRenderStyle &style);
    // Calls exactly one of the two on the main thread, unless the widget is
    // gone first; fails at once when there is nothing to export.
    void exportViewState(std::function<void(QByteArray)> onSuccess, std::function<void()> onFailure);

    void setZoom(double factor);
    void clampScrollOffsets();
    // Scroll offsets in logical pixels, clamped to the formula.
    void setScrollOffsets(double x, double y);
    // How far the formula can scroll at the current zoom (0 when it fits).
    int scrollRangeX() const;
    int scrollRangeY() const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    bool hasFormula() const { return formula != nullptr; }
    bool isRendering() const { return renderingReported; }
    std::string lastError() const { return errorText; }

    QString latexText() const { return latex; }
    LatexRenderStyle renderStyle() const { return style; }
    std::shared_ptr<tex::TeXRender> formulaOnDisplay() const { return formula; }
    bool passInFlight() const { return parseInFlight; }

signals:
    void renderFinished(bool success);
    // Zoom, scroll offsets or the formula's size changed.
    void viewChanged();
    void renderingChanged(bool rendering);

public slots:
    void requestRender();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintCanvas(gfx::Canvas *canvas) override;
    bool frameIsBlank() override;

    void applyRenderResult(std::shared_ptr<tex::TeXRender> result, const std::string &error);

private:
    // What the raster shows; drawing again for the same view is skipped.
    struct DrawnView
    {
        const tex::TeXRender *formula = nullptr;
        quint64 raster = 0;
        double zoom = 0, scrollX = 0, scrollY = 0;
        int renderMode = 0;
        double insetLeft = 0, insetTop = 0;
        bool operator==(const DrawnView &) const = default;
    };

    void startParseOnWorker();
    void finishPass(uint64_t passGeneration, std::shared_ptr<tex::TeXRender> result, const std::string &error);
    void reportRendering(bool rendering);
    DrawnView currentView() const;
    double contentWidth() const;
    double contentHeight() const;

    std::shared_ptr<tex::TeXRender> formula;
    QString latex;
    LatexRenderStyle style;
    std::string errorText;
    uint64_t generation = 0;
    bool parseInFlight = false;
    bool rerunRequested = false;
    bool renderingReported = false;
    QTimer *coalesceTimer = nullptr;
    DrawnView drawn;
    bool drawnValid = false;
};
