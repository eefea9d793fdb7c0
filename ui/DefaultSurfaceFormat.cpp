/*
 * Requests a double-buffered desktop OpenGL 3.3 core surface with 8 bits each of stencil and
 * alpha, and neither a depth buffer nor multisampling.
 */
#include "ui/DefaultSurfaceFormat.h"

QSurfaceFormat defaultSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions, false);
    format.setSamples(0);
    format.setStencilBufferSize(8);
    format.setDepthBufferSize(0);
    format.setAlphaBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}
