#pragma once

#include <QByteArray>
#include <QString>

// Compiles one LaTeX engine seed with XeLaTeX as the companion compiles a
// Display equation at 12 pt in black without margins: a page cropped to the
// formula. The baseline is the formula's depth in points.
struct EngineSeedResult
{
    bool ok = false;
    QByteArray pdf;
    double baseline = 0;
    QString error;
};

QString engineSeedPreamble(bool chinese);
EngineSeedResult compileEngineSeed(const QString &preamble, const QString &body, const QString &workFolder);
// The first page at one pixel per point, as PNG.
QByteArray rasterizeFirstPage(const QByteArray &pdf);
