/*
 * Rasterises the first page of a PDF held in memory and encodes it as PNG. Both entry points go
 * through firstPage, which checks the input and the raster size, and through pngBytes; a failure
 * along the way comes out as an empty array. The print variant also flattens the page onto white,
 * measures its ink and widens the margins where needed.
 */
#include "export/PdfFirstPage.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>

namespace {

// A stored PDF may ask for any page size: keep the raster within reason.
constexpr qint64 kMaxSide = 10000;
constexpr qint64 kMaxPixels = 40'000'000;
// As the other pages' pictures: print resolution, times the screen's scale.
constexpr double kPrintDpi = 300;

// Rounds to whole pixels but never below 1, so a side of 0.3 still gives a valid image.
int pixelsFor(qreal points)
{
    return std::max(1, int(std::round(points)));
}

// The first page at `pixelsPerPoint`; null on any failure.
QImage firstPage(const QByteArray &pdf, double pixelsPerPoint)
{
    // Written as !(x > 0) so that NaN is refused as well.
    if (pdf.size() < 5 || !pdf.startsWith("%PDF") || !(pixelsPerPoint > 0) || !std::isfinite(pixelsPerPoint))
        return {};
    QByteArray copy = pdf;
    QBuffer input(&copy);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    // Declared after the buffer it reads from, so it is destroyed first.
    QPdfDocument document;
    document.load(&input);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QSizeF points = document.pagePointSize(0);
    if (!(points.width() > 0) || !(points.height() > 0))
        return {};
    // Checked as doubles before the conversion to int, which is undefined for values out of range.
    if (points.width() * pixelsPerPoint > kMaxSide || points.height() * pixelsPerPoint > kMaxSide)
        return {};
    const QSize size(pixelsFor(points.width() * pixelsPerPoint), pixelsFor(points.height() * pixelsPerPoint));
    // Both sides may pass and the area still fail: 8000 by 6000 is 48 million pixels.
    if (qint64(size.width()) * size.height() > kMaxPixels || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    return document.render(0, size);
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray png;
    QBuffer output(&png);
    if (!output.open(QIODevice::WriteOnly))
        return {};
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&output, "PNG"))
        return {};
    return png;
}

// The box of the pixels that are not white (nor transparent).
QRect inkBox(const QImage &image)
{
    // Starts inverted, so the first ink pixel sets all four edges; right stays -1 when there is
    // none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading the line as QRgb needs a 32-bit format, which the flattened RGB32 page has.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0 || (qRed(line[x]) > 250 && qGreen(line[x]) > 250 && qBlue(line[x]) > 250))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

QByteArray renderPdfFirstPageToPng(const QByteArray &pdf)
{
    const QImage image = firstPage(pdf, 1.0);
    return image.isNull() ? QByteArray() : pngBytes(image);
}

QByteArray renderPdfFirstPageForPrint(const QByteArray &pdf, double scale)
{
    // A scale of 2 gives 600 dpi and 10 is capped to 1200; zero, negative or non-finite scales
    // fall back to 300.
    const double dpi = kPrintDpi * (scale > 0 && std::isfinite(scale) ? std::min(scale, 4.0) : 1.0);
    const QImage page = firstPage(pdf, dpi / 72.0);
    if (page.isNull())
        return {};
    QImage flat(page.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, page);
    }
    // A compiled page may set its ink at the very edge: grow it to a clear point.
    const int clear = int(std::ceil(dpi / 72.0));
    const QRect ink = inkBox(flat);
    QMargins grow;
    // With clear at 5, ink starting at x = 2 adds 3 pixels on the left, and ink in the last column
    // adds 5 on the right. A blank page grows nowhere.
    if (!ink.isNull())
        grow = QMargins(std::max(0, clear - ink.left()), std::max(0, clear - ink.top()),
                        std::max(0, clear - (flat.width() - 1 - ink.right())),
                        std::max(0, clear - (flat.height() - 1 - ink.bottom())));
    QImage framed(flat.size().grownBy(grow), QImage::Format_RGB32);
    framed.fill(Qt::white);
    {
        QPainter painter(&framed);
        painter.drawImage(grow.left(), grow.top(), flat);
    }
    // An inch is 0.0254 m, so 300 dpi becomes 11811 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    framed.setDotsPerMeterX(dotsPerMeter);
    framed.setDotsPerMeterY(dotsPerMeter);
    return pngBytes(framed);
}
