/*
 * Loads PDF bytes held in memory into a Qt PDF view and keeps the first page centred, or hides the
 * view and shows a text message instead. showPdf() keeps a copy of the bytes, opens a buffer on it
 * and starts the load; the document's status signal then leads either to showing and centring the
 * page or to the failure message. The document reads from the buffer and the buffer from the byte
 * array, so they are closed in that order before the bytes change.
 */
#include "workspace/PdfPreviewWidget.h"

#include "ui/StyleSheets.h"

#include <QBuffer>
#include <QLabel>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kBackground = QStringLiteral("rgb(237, 240, 250)");

// Points are 1/72 inch: 612 points at 96 dpi and zoom 1 give 816 pixels. The result is at least 1,
// however small the page or zoom.
int pagePixels(qreal points, qreal dpi, qreal zoom)
{
    return std::max(1, int(std::lround(points * (dpi / 72.0) * zoom)));
}

} // namespace

PdfPreviewWidget::PdfPreviewWidget(QWidget *parent)
    : QWidget(parent)
    , document(new QPdfDocument(this))
    , view(new QPdfView(this))
    , buffer(new QBuffer(this))
    , messageLabel(new QLabel(this))
{
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(document, &QPdfDocument::statusChanged, this, &PdfPreviewWidget::onDocumentStatusChanged);

    view->setObjectName(QStringLiteral("latexEnginePdfPreview"));
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::SinglePage);
    view->setZoomMode(QPdfView::ZoomMode::Custom);
    view->setZoomFactor(1.0);
    view->setFrameShape(QFrame::NoFrame);
    // One page only: spacing after it would push a centred page past the
    // viewport and show a scroll bar for nothing.
    view->setPageSpacing(0);
    applyViewBackground();
    styleScrollBars();
    layout->addWidget(view, 1);

    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setStyleSheet(QStringLiteral("color:#6b7280; background: transparent;"));
    messageLabel->hide();
    layout->addWidget(messageLabel, 1);
    clear();
}

PdfPreviewWidget::~PdfPreviewWidget()
{
    // The child objects are deleted by the base destructor, after pdfBytes is gone, so everything
    // is detached here first. The signal is cut before close(), whose status change would
    // otherwise reach the slot during destruction. QBuffer refuses setBuffer() while open, hence
    // close() before it.
    view->setDocument(nullptr);
    disconnect(document, &QPdfDocument::statusChanged, this, &PdfPreviewWidget::onDocumentStatusChanged);
    document->blockSignals(true);
    document->close();
    buffer->close();
    buffer->setBuffer(nullptr);
    pdfBytes.clear();
}

void PdfPreviewWidget::applyViewBackground()
{
    // QPdfView paints the area around the page with the Dark role.
    QPalette palette = view->palette();
    palette.setColor(QPalette::All, QPalette::Dark, QColor(237, 240, 250));
    view->setPalette(palette);
}

void PdfPreviewWidget::styleScrollBars()
{
    const QColor background(237, 240, 250);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
        bar->setAttribute(Qt::WA_StyledBackground, true);
        bar->setAutoFillBackground(true);
        bar->setPalette(palette);
        bar->setStyleSheet(scrollBarStyleSheet(kBackground));
    }
    // The corner is the square between the two scroll bars. An existing one is reused, so a
    // repeated call adds no second widget.
    QWidget *corner = view->cornerWidget();
    if (!corner) {
        corner = new QWidget(view);
        corner->setAttribute(Qt::WA_StyledBackground, true);
        view->setCornerWidget(corner);
    }
    corner->setAutoFillBackground(true);
    corner->setPalette(palette);
    corner->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(kBackground));
}

void PdfPreviewWidget::closeDocument()
{
    document->close();
    buffer->close();
}

void PdfPreviewWidget::clear()
{
    closeDocument();
    pdfBytes.clear();
    view->hide();
    messageLabel->clear();
    messageLabel->hide();
}

void PdfPreviewWidget::showFailure(qsizetype byteCount)
{
    // When the status slot calls this, closing changes the status again; the slot ignores anything
    // but Ready and Error, so it does not recurse.
    closeDocument();
    pdfBytes.clear();
    view->hide();
    messageLabel->setText(tr("Cannot display PDF preview (%1 bytes).").arg(byteCount));
    messageLabel->show();
}

void PdfPreviewWidget::showPdf(const QByteArray &bytes)
{
    closeDocument();
    if (bytes.size() < 5 || !bytes.startsWith("%PDF")) {
        showFailure(bytes.size());
        return;
    }
    // QBuffer keeps only a pointer to the array, so the bytes must live in a member for as long as
    // the document may read them.
    pdfBytes = bytes;
    buffer->setBuffer(&pdfBytes);
    if (!buffer->open(QIODevice::ReadOnly)) {
        showFailure(bytes.size());
        return;
    }
    messageLabel->hide();
    view->hide();
    // Drops the fitted zoom that an earlier huge page may have left.
    view->setZoomFactor(1.0);
    document->load(buffer);
}

void PdfPreviewWidget::onDocumentStatusChanged(QPdfDocument::Status status)
{
    if (status == QPdfDocument::Status::Ready && document->pageCount() > 0) {
        // Style sheets of the enclosing widgets repolish the view with their
        // palette; the page's surround keeps the window colour.
        applyViewBackground();
        messageLabel->hide();
        view->show();
        centerPage();
        // The first centring may still see the viewport's size from before the layout ran; this
        // one runs on the next turn of the event loop. With this as context, the timer dies with
        // the widget.
        QTimer::singleShot(0, this, [this] { centerPage(); });
    } else if (status == QPdfDocument::Status::Ready || status == QPdfDocument::Status::Error) {
        showFailure(pdfBytes.size());
    }
}

void PdfPreviewWidget::centerPage()
{
    QWidget *viewport = view->viewport();
    if (document->pageCount() < 1 || !view->isVisible() || !viewport || viewport->width() < 1
        || viewport->height() < 1)
        return;
    const QSizeF page = document->pagePointSize(0);
    if (page.width() <= 1 || page.height() <= 1)
        return;
    const qreal dpi = view->logicalDpiY();
    // A huge page is shown whole rather than as one giant image.
    if (pagePixels(page.width(), dpi, 1.0) > kMaxPagePixels || pagePixels(page.height(), dpi, 1.0) > kMaxPagePixels) {
        // The smaller ratio lets both sides fit. At 96 dpi a page of 14400 by 7200 points is 19200
        // by 9600 pixels; in a 960 by 960 viewport the ratios are 0.05 and 0.1, so it is drawn 960
        // by 480 with margins of 0 and 240.
        const qreal fit = std::min(viewport->width() / (page.width() * dpi / 72.0),
                                   viewport->height() / (page.height() * dpi / 72.0));
        if (!qFuzzyCompare(view->zoomFactor(), fit))
            view->setZoomFactor(fit);
    }
    const int width = pagePixels(page.width(), dpi, view->zoomFactor());
    const int height = pagePixels(page.height(), dpi, view->zoomFactor());
    const int horizontal = std::max(0, (viewport->width() - width) / 2);
    const int vertical = std::max(0, (viewport->height() - height) / 2);
    view->setDocumentMargins(QMargins(horizontal, vertical, horizontal, vertical));
    view->pageNavigator()->jump(0, QPointF(0, 0), 0);
}

void PdfPreviewWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centerPage();
}

void PdfPreviewWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // centerPage() gives up while the view is invisible, so a page loaded into a hidden widget is
    // centred here.
    centerPage();
}
