#pragma once

#include <QByteArray>

// PNG of the PDF's first page at one pixel per point (template thumbnails);
// empty on any failure, and for a page above 10000 pixels a side or 40
// million pixels in all. Safe on any thread.
QByteArray renderPdfFirstPageToPng(const QByteArray &pdf);

// The copy's PNG of the first page: at print resolution times `scale`, stamped
// with it, on white, each side grown where the ink comes closer than a point
// to the edge. Empty on the failures above. Safe on any thread.
QByteArray renderPdfFirstPageForPrint(const QByteArray &pdf, double scale);
