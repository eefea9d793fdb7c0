#pragma once

#include <QByteArray>

// PNG of the PDF's first page at one pixel per point; empty on any failure,
// and for a page above 10000 pixels a side or 40 million pixels in all.
// Safe on any thread.
QByteArray renderPdfFirstPageToPng(const QByteArray &pdf);
