#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

#include "tools/servicehost/ViewStateRenderer.h"

// The first page of a PDF as PNG (pdftocairo, at print resolution x scale), SVG
// (pdftocairo) or EMF (the SVG's paths written as a metafile at `emfDpi`).
// `done` gets the picture, or an error text; a page that draws nothing is an
// error in SVG and EMF.
void convertPdfFirstPage(QObject *context, const QByteArray &pdf, PictureFormat format, double scale, double emfDpi,
                         std::function<void(const QByteArray &picture, const QString &error)> done);
