#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

#include "tools/servicehost/ViewStateRenderer.h"

// The first page of a PDF as PNG (pdftocairo, at 72 dpi x scale), SVG
// (pdftocairo) or EMF (pstoedit). `done` gets the picture, or an error text.
void convertPdfFirstPage(QObject *context, const QByteArray &pdf, PictureFormat format, double scale,
                         std::function<void(const QByteArray &picture, const QString &error)> done);
