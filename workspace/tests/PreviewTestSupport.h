#pragma once
// Waiting on the real engine and the preview's passes, without sleeping.

#include "workspace/EquationPreviewPanel.h"
#include "workspace/LatexPreviewOpenGLWidget.h"
#include "render/LatexRenderBridge.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QSignalSpy>
#include <QTest>

namespace previewtest {

inline bool engineReady()
{
    return QTest::qWaitFor([] { return LatexRenderBridge::instance().isReady(); }, 60000);
}

// No typing pause pending and no pass running.
inline bool settled(EquationPreviewPanel &panel)
{
    return QTest::qWaitFor([&] { return !panel.isTypingPending() && !panel.preview()->isRendering(); }, 30000);
}

// Hands the text to the panel as typing does and waits for its pass.
inline bool renderText(EquationPreviewPanel &panel, const QString &text, bool *success = nullptr)
{
    QSignalSpy finished(panel.preview(), &LatexPreviewOpenGLWidget::renderFinished);
    panel.setLatex(text);
    if (!finished.wait(30000))
        return false;
    if (success)
        *success = finished.last().at(0).toBool();
    return settled(panel);
}

inline int darkPixels(const QImage &image, const QRect &area)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    const QRect clipped = area.intersected(argb.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += qGray(argb.pixel(x, y)) < 100;
    return count;
}

inline QImage frameOf(EquationPreviewPanel &panel)
{
    return panel.preview()->glSurface()->grabFramebuffer();
}

} // namespace previewtest
