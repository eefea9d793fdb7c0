#pragma once
// Shows the first page of a compiled PDF centred in a view, or a short
// message when the bytes cannot be shown.
#include <QByteArray>
#include <QPdfDocument>
#include <QWidget>

class QBuffer;
class QLabel;
class QPdfView;

class PdfPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PdfPreviewWidget(QWidget *parent = nullptr);
    ~PdfPreviewWidget() override;

    void showPdf(const QByteArray &bytes);
    void clear();
    void centerPage();

    // Pages wider or taller than this at zoom 1 are zoomed to fit instead:
    // the view would render them as one giant image.
    static constexpr int kMaxPagePixels = 8192;

private slots:
    void onDocumentStatusChanged(QPdfDocument::Status status);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyViewBackground();
    void styleScrollBars();
    void showFailure(qsizetype byteCount);
    void closeDocument();

    QPdfDocument *document;
    QPdfView *view;
    QBuffer *buffer;
    QLabel *messageLabel;
    QByteArray pdfBytes;
};
