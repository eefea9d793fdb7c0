/*
 * Feeds a shown preview widget with generated PDFs and with bytes that are no PDF, then inspects
 * its inner view and label. The view's margins and zoom factor tell how a page was placed, and the
 * label carries the error text. Results are mostly awaited with the TQ_TRY macros, since they need
 * not be there when showPdf returns.
 */
#include "workspace/PdfPreviewWidget.h"
#include "cmake/TqQtWait.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A one-page PDF of the given size in points.
QByteArray pdfOfSize(QSizeF points)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.drawLine(0, 0, 100, 100);
    // Ending the painter finishes the PDF, so the buffer holds a complete document before the
    // bytes are returned.
    painter.end();
    return bytes;
}

struct Preview {
    Preview()
    {
        widget.resize(400, 300);
        widget.show();
        // Both children are looked up once and stay owned by the widget. findChild gives null when
        // nothing matches, so renaming the view breaks these tests.
        view = widget.findChild<QPdfView *>(QStringLiteral("latexEnginePdfPreview"));
        label = widget.findChild<QLabel *>();
    }
    PdfPreviewWidget widget;
    QPdfView *view = nullptr;
    QLabel *label = nullptr;
};

} // namespace

TEST(PdfPreviewWidget, BytesThatAreNoPdfShowTheirSize)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_ARGB32).save(&buffer, "PNG");
    // The PNG's size is taken from the data, as it depends on the encoder. Empty input must also
    // give a message, with 0 bytes, rather than a blank preview.
    const std::pair<QByteArray, qsizetype> cases[] = {
        {QByteArray("%PDF"), 4},
        {png, png.size()},
        {QByteArray(), 0},
        {QByteArray("%PDF-1.4 but nothing else"), 25},
    };
    Preview p;
    ASSERT_TRUE(p.view && p.label);
    for (const auto &[bytes, size] : cases) {
        p.widget.showPdf(bytes);
        TQ_TRY_VERIFY(p.label->isVisible());
        EXPECT_EQ(p.label->text(), QStringLiteral("Cannot display PDF preview (%1 bytes).").arg(size));
        EXPECT_FALSE(p.view->isVisible());
    }
    p.widget.clear();
    EXPECT_FALSE(p.label->isVisible());
    EXPECT_TRUE(p.label->text().isEmpty());
}

TEST(PdfPreviewWidget, SmallPagesAreCentredLargeOnesStartAtTheCorner)
{
    Preview p;
    p.widget.showPdf(pdfOfSize(QSizeF(72, 36)));
    TQ_TRY_VERIFY(p.view->isVisible());
    TQ_TRY_VERIFY(p.view->documentMargins().left() > 0);
    const QSize viewport = p.view->viewport()->size();
    // Pixels per point at zoom 1. At 96 dpi this is 1.333, so the 72-point page is 96 pixels wide
    // and a 400-pixel viewport leaves a left margin of (400 - 96) / 2 = 152. The tolerance of 1
    // covers margins being whole pixels.
    const qreal scale = p.view->logicalDpiY() / 72.0;
    const QMargins m = p.view->documentMargins();
    EXPECT_NEAR(m.left(), (viewport.width() - 72 * scale) / 2, 1);
    EXPECT_NEAR(m.top(), (viewport.height() - 36 * scale) / 2, 1);

    // Resizing centres again.
    p.widget.resize(600, 500);
    TQ_TRY_VERIFY(p.view->documentMargins().left() > m.left());

    p.widget.showPdf(pdfOfSize(QSizeF(2000, 1500)));
    TQ_TRY_COMPARE(p.view->documentMargins(), QMargins(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(p.view->zoomFactor(), 1.0);
}

TEST(PdfPreviewWidget, HugePagesAreZoomedToFit)
{
    Preview p;
    p.widget.showPdf(pdfOfSize(QSizeF(14000, 300)));
    TQ_TRY_VERIFY(p.view->isVisible());
    TQ_TRY_VERIFY(p.view->zoomFactor() < 1.0);
    // The zoom belongs in the scale here, because the page no longer has its natural size.
    const qreal scale = p.view->logicalDpiY() / 72.0 * p.view->zoomFactor();
    EXPECT_LE(14000 * scale, p.view->viewport()->width() + 1);

    // The next ordinary page is shown at its own size again.
    p.widget.showPdf(pdfOfSize(QSizeF(72, 36)));
    TQ_TRY_VERIFY(p.view->isVisible());
    TQ_TRY_COMPARE(p.view->zoomFactor(), 1.0);
}
