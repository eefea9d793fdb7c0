/*
 * Shows one record as a thumbnail beside either its text or a status message, with tool buttons
 * below. The base constructor builds the shared widgets, the subclass adds its own and then calls
 * finishConstruction, which makes the last buttons and fills the row. From then on refresh() maps
 * the record's status to visible widgets, handing finished records to the subclass's showDone.
 * Copying and double-clicking read the record afresh, and the thumbnail is rescaled only when its
 * image or size has changed.
 */
#include "recognition/windows/OcrResultRow.h"

#include "ui/AssetIcons.h"
#include "ui/CjkFontFallback.h"
#include "ui/StyleSheets.h"

#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

OcrResultRow::OcrResultRow(const OcrResultRecordPtr &record, const QString &name, QWidget *parent)
    : QFrame(parent)
    , m_record(record)
    , m_name(name)
{
    setObjectName(name);
    // Margins take 20 of the 128 pixels, the button row 24 and the spacing 4, which leaves 80 for
    // the thumbnail and text.
    setFixedHeight(128);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(10, 10, 10, 10);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnStretch(1, 1);
    m_grid->setRowStretch(0, 1);

    m_thumbnail = new QLabel(this);
    m_thumbnail->setFixedWidth(200);
    m_thumbnail->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_thumbnail->setScaledContents(false);
    m_thumbnail->setObjectName(QStringLiteral("resultThumbnail"));
    m_grid->addWidget(m_thumbnail, 0, 0);

    m_textBox = new QPlainTextEdit(this);
    m_textBox->setReadOnly(true);
    m_textBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_textBox->setObjectName(QStringLiteral("resultTextBox"));
    // Recognised Chinese in the interface's own sans face: left to the
    // system's fallback order it came out in a thin calligraphic one.
    m_textBox->setFont(withSansCjkFallback(m_textBox->font()));
    applyScrollBarStyle(m_textBox, QStringLiteral("#ffffff"));
    m_grid->addWidget(m_textBox, 0, 1);

    // Shares the grid cell of the text box, so refresh() has to hide both before it shows one.
    m_status = new QLabel(tr("Recognizing…"), this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_status->setObjectName(QStringLiteral("resultStatus"));
    m_grid->addWidget(m_status, 0, 1);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_grid->addLayout(m_buttons, 1, 1);
}

// Kept out of the constructor because retranslate() and refresh() reach subclass overrides, which
// need the subclass's widgets to exist. A subclass calls it once, at the end of its own
// constructor.
void OcrResultRow::finishConstruction()
{
    m_copy = makeToolButton(QStringLiteral("copy"));
    m_remove = makeToolButton(QStringLiteral("broom"));
    connect(m_copy, &QPushButton::clicked, this, [this] {
        const OcrResultRecordPtr current = record();
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (current && !current->text.isEmpty() && clipboard)
            clipboard->setText(current->text, QClipboard::Clipboard);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { requestRemove(); });
    retranslate();
    refresh();
}

QPushButton *OcrResultRow::makeToolButton(const QString &asset)
{
    // Drops the closing Row from the name: formulaOcrResultRow gives formulaOcrResultToolButton.
    // The name must therefore end in those three letters.
    const QString buttonName = m_name.left(m_name.size() - 3) + QStringLiteral("ToolButton");
    auto *button = new QPushButton(this);
    button->setFlat(true);
    button->setObjectName(buttonName);
    button->setIcon(assetIcon(asset));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(24, 24);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("resultTool", true);
    m_buttons->addWidget(button);
    return button;
}

void OcrResultRow::refresh()
{
    const OcrResultRecordPtr current = record();
    if (!current)
        return;
    if (m_background != current->tagColor) {
        m_background = current->tagColor;
        update();
    }
    updateResultThumbnail(m_thumbnail, current);
    // The parts that depend on the status are hidden first, so each case shows just what it needs
    // and nothing of the former status stays.
    m_status->hide();
    m_textBox->hide();
    m_copy->hide();
    hideExtras();
    switch (current->status.load()) {
    case OcrTaskStatus::Pending:
        m_status->setText(tr("Pending"));
        m_status->show();
        break;
    case OcrTaskStatus::Recognizing:
        m_status->setText(tr("Recognizing…"));
        m_status->show();
        break;
    case OcrTaskStatus::Canceled:
        m_status->setText(tr("Canceled"));
        m_status->show();
        break;
    case OcrTaskStatus::Done:
        // Setting the same text again would reset the cursor and selection, and a refresh comes
        // with each reload of the page.
        if (m_textBox->toPlainText() != current->text)
            m_textBox->setPlainText(current->text);
        m_copy->show();
        // The text box is still hidden here; showDone decides whether it or something else fills
        // the cell.
        showDone(*current);
        break;
    case OcrTaskStatus::Failed:
    default:
        m_status->setText(current->message.isEmpty() ? tr("Recognition failed") : current->message);
        m_status->show();
        break;
    }
}

QString OcrResultRow::rowStyleSheet()
{
    // One sheet for every row, set once on the page: a sheet per widget costs
    // a style pass per widget and made opening a long list slow.
    return QStringLiteral(
        "QLabel#resultThumbnail, QWidget#resultPreviewHost { background: #ffffff; border-radius: 6px; }"
        "QPlainTextEdit#resultTextBox { background: #ffffff; color: #111827; border-radius: 6px; padding: 6px;"
        " font-size: 12px; border: none; }"
        "QLabel#resultStatus { color: #666; font-size: 13px; background: #ffffff; border-radius: 6px; }"
        "QPushButton[resultTool=\"true\"] { border: none; background: transparent; }");
}

void OcrResultRow::paintEvent(QPaintEvent *)
{
    // The record's tag colour, painted rather than styled (see rowStyleSheet).
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void OcrResultRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    const OcrResultRecordPtr current = record();
    if (current && current->status == OcrTaskStatus::Done && !current->text.isEmpty())
        requestInsert(current->text);
    QFrame::mouseDoubleClickEvent(event);
}

void OcrResultRow::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateResultThumbnail(m_thumbnail, record());
}

void OcrResultRow::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Covers a row whose label had no usable size when refresh() first ran.
    updateResultThumbnail(m_thumbnail, record());
}

void OcrResultRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        refresh();
    }
    QFrame::changeEvent(event);
}

void updateResultThumbnail(QLabel *label, const OcrResultRecordPtr &record)
{
    if (!record)
        return;
    if (record->image.isNull()) {
        label->clear();
        return;
    }
    // An unsized label gives nothing to scale to; the resize and show handlers call again later.
    if (label->size().isEmpty())
        return;
    // Smooth scaling is costly: redo it only for another image or size.
    const QString key = QStringLiteral("%1/%2x%3")
                            .arg(record->image.cacheKey())
                            .arg(label->width())
                            .arg(label->height());
    // The key joins image and label size, such as 17/200x80. The pixmap is tested as well because
    // clear() empties the label but leaves the key, and the same image could then come back.
    if (label->property("thumbnailKey").toString() == key && !label->pixmap().isNull())
        return;
    label->setProperty("thumbnailKey", key);
    // A 400 by 100 image in a 200 by 80 label becomes 200 by 50.
    label->setPixmap(QPixmap::fromImage(record->image).scaled(label->size(), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
}
