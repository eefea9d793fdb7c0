#include "export/PdfFirstPage.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>

#include <cmath>

namespace {

// A stored PDF may ask for any page size: keep the raster within reason.
constexpr qint64 kMaxSide = 10000;
constexpr qint64 kMaxPixels = 40'000'000;

int pixelsFor(qreal points)
{
    return std::max(1, int(std::round(points)));
}

} // namespace

QByteArray renderPdfFirstPageToPng(const QByteArray &pdf)
{
    if (pdf.size() < 5 || !pdf.startsWith("%PDF"))
        return {};
    QByteArray copy = pdf;
    QBuffer input(&copy);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QPdfDocument document;
    document.load(&input);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QSizeF points = document.pagePointSize(0);
    if (!(points.width() > 0) || !(points.height() > 0))
        return {};
    if (points.width() > kMaxSide || points.height() > kMaxSide)
        return {};
    const QSize size(pixelsFor(points.width()), pixelsFor(points.height()));
    if (qint64(size.width()) * size.height() > kMaxPixels || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    const QImage image = document.render(0, size);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer output(&png);
    if (!output.open(QIODevice::WriteOnly))
        return {};
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&output, "PNG"))
        return {};
    return png;
}
