#pragma once

#include <QSurfaceFormat>

// The OpenGL surface every preview draws on; made the default before the
// application object exists.
QSurfaceFormat defaultSurfaceFormat();
