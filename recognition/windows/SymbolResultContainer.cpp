/*
 * Shows one of several states in the same rectangle: the candidate list, a loading label, or an
 * empty or failed message. showRecord picks the state from a record's status; the show methods set
 * m_loading and m_showEmpty, and updateLayers turns these into visible layers. The delegate asks
 * the preview cache for pictures while it paints, and the cache's pixmapReady leads to a repaint
 * of the visible rows. Resizes and language changes go through layoutEmptyLayer, which fits the
 * message and its picture to the space.
 */
#include "recognition/windows/SymbolResultContainer.h"

#include "ui/AssetIcons.h"
#include "ui/AutoHideScrollChrome.h"
#include "recognition/managers/LatexMathSymbolRecognitionManager.h"
#include "recognition/windows/SymbolLatexPreviewCache.h"
#include "recognition/windows/SymbolResultListDelegate.h"
#include "recognition/windows/SymbolResultListModel.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

// Mouse events pass through the layer and its children to the widget beneath, so a layer raised
// over the list does not block it.
QWidget *makeLayer(const char *name, QWidget *parent)
{
    auto *layer = new QWidget(parent);
    layer->setObjectName(QString::fromLatin1(name));
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setAttribute(Qt::WA_StyledBackground);
    layer->setStyleSheet(QStringLiteral("background: transparent;"));
    return layer;
}

} // namespace

SymbolResultContainer::SymbolResultContainer(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("symbolResultContainer"));
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(0);
    setStyleSheet(QStringLiteral("QFrame#symbolResultContainer { background: transparent; border: none; }"));

    m_model = new SymbolResultListModel(this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("symbolResultList"));
    m_view->setModel(m_model);
    m_delegate = new SymbolResultListDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets the view measure one row and reuse the result, which holds because the delegate gives
    // every row the same height.
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(2);
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    // A list view receives its mouse events on the viewport, so the cursor filter has to sit
    // there. Mouse tracking delivers moves even with no button pressed.
    m_view->viewport()->installEventFilter(this);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral(
        "QListView#symbolResultList {  background: transparent;  border: none;  padding: 4px;}"
        "QListView#symbolResultList::item {  border: none;  padding: 0px;}"
        "QListView#symbolResultList::item:selected {  background: transparent;}"));

    m_chrome = new AutoHideScrollChrome(m_view, this);
    m_chrome->setBackgroundColor(QStringLiteral("#ffffff"));
    m_chrome->setBackgroundFilled(false);
    m_chrome->setAutoHideEnabled(true);

    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        const QString latex = index.data(Qt::DisplayRole).toString();
        if (!latex.isEmpty())
            emit symbolLatexChosen(latex);
    });
    // The cache outlives this widget; passing this as the context ends the connection when the
    // widget is destroyed.
    connect(&SymbolLatexPreviewCache::instance(), &SymbolLatexPreviewCache::pixmapReady, this,
            [this](const QString &, double ratio) {
                // A pixmap made for another ratio is stored under another key, so this view would
                // not find it when painting.
                if (std::abs(ratio - m_view->devicePixelRatioF()) > 0.01)
                    return;
                refreshVisibleItems();
            });

    m_loadingLayer = makeLayer("symbolResultLoadingLayer", this);
    m_loadingLabel = new QLabel(tr("Recognizing…"), m_loadingLayer);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setStyleSheet(QStringLiteral("color: rgba(60, 60, 67, 0.75); font-size: 13px; padding: 24px;"));

    m_emptyLayer = makeLayer("symbolResultEmptyLayer", this);
    m_emptyImage = new QLabel(m_emptyLayer);
    m_emptyImage->setObjectName(QStringLiteral("symbolResultEmptyImage"));
    m_emptyImage->setAlignment(Qt::AlignCenter);
    m_emptyImage->setFixedSize(168, 168);
    m_emptyImage->setScaledContents(false);
    m_emptyText = new QLabel(m_emptyLayer);
    m_emptyText->setObjectName(QStringLiteral("symbolResultEmptyLabel"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setStyleSheet(QStringLiteral("QLabel#symbolResultEmptyLabel {  color: rgba(60, 60, 67, 0.6);  "
                                              "font-size: 13px;  background: transparent;}"));

    m_emptyText->setText(emptyText());
    reloadEmptyImage();
    m_emptyImage->setVisible(true);
    m_emptyText->setVisible(true);
    updateLayers();
    // The loading label is a child of the loading layer, but that layer starts at the container's
    // origin and has its size, so the same rectangle fits both.
    for (QWidget *w : {static_cast<QWidget *>(m_view), m_loadingLayer, static_cast<QWidget *>(m_loadingLabel),
                       m_emptyLayer})
        w->setGeometry(rect());
    layoutEmptyLayer();
    updateLayers();
}

QString SymbolResultContainer::emptyText() const
{
    return m_emptyMode == 0 ? tr("No Symbols Detected", "Symbol recognition — empty result list")
                            : tr("Recognition failed", "Symbol recognition — OCR failure");
}

// m_loading takes precedence over m_showEmpty. While loading, the view stays shown beneath the
// raised label.
void SymbolResultContainer::updateLayers()
{
    if (m_loading) {
        m_view->show();
        m_loadingLayer->show();
        m_loadingLayer->raise();
        m_emptyLayer->hide();
    } else if (m_showEmpty) {
        m_view->hide();
        m_loadingLayer->hide();
        m_emptyLayer->show();
        m_emptyLayer->raise();
    } else {
        m_view->show();
        m_view->raise();
        m_loadingLayer->hide();
        m_emptyLayer->hide();
    }
}

void SymbolResultContainer::showRecognizing()
{
    m_loading = true;
    m_model->clear();
    m_showEmpty = false;
    m_emptyImage->hide();
    m_emptyText->hide();
    updateLayers();
}

void SymbolResultContainer::showEmpty()
{
    m_loading = false;
    // Besides the pixmaps this forgets failed keys, so they can be tried again, and makes the
    // results of running renders be ignored.
    SymbolLatexPreviewCache::instance().clear();
    m_model->clear();
    m_emptyMode = 0;
    m_imageSide = 168;
    // A ratio of 0 matches no screen, so layoutEmptyLayer goes on to reload the picture even if
    // its side comes out unchanged.
    m_imageRatio = 0;
    m_emptyText->setText(emptyText());
    m_showEmpty = true;
    m_emptyImage->show();
    m_emptyText->show();
    updateLayers();
    layoutEmptyLayer();
}

void SymbolResultContainer::showFailure()
{
    m_loading = false;
    SymbolLatexPreviewCache::instance().clear();
    m_model->clear();
    m_emptyMode = 1;
    m_emptyText->setText(emptyText());
    m_showEmpty = true;
    m_emptyImage->hide();
    m_emptyText->show();
    updateLayers();
    layoutEmptyLayer();
}

// A status other than pending, recognizing or failed counts as finished, and finished without
// candidates means the empty state.
void SymbolResultContainer::showRecord(const SymbolRecognitionRecord &record)
{
    const OcrTaskStatus status = record.status;
    if (status == OcrTaskStatus::Pending || status == OcrTaskStatus::Recognizing) {
        showRecognizing();
        return;
    }
    m_loading = false;
    if (status == OcrTaskStatus::Failed) {
        showFailure();
        return;
    }
    if (record.candidates.isEmpty()) {
        showEmpty();
        return;
    }
    m_model->setCandidates(record.candidates);
    m_showEmpty = false;
    m_emptyImage->hide();
    m_emptyText->hide();
    updateLayers();
    // The previous list may have been left scrolled down; new candidates are shown from the first.
    m_view->verticalScrollBar()->setValue(0);
    updateLayers();
    refreshVisibleItems();
}

// Centres picture, gap and text as one block, with 8 pixels kept free above and below. The text
// keeps its height and the picture takes what is left, up to 168. With a text height of 20, H =
// 300 gives avail 284, side 168 and top (284 - 168 - 6 - 20) / 2 + 8 = 53; H = 200 gives avail
// 184, side 158 and top 8.
void SymbolResultContainer::layoutEmptyLayer()
{
    const int W = m_emptyLayer->width();
    const int H = m_emptyLayer->height();
    if (W <= 0 || H <= 0 || !m_emptyImage || !m_emptyText)
        return;
    // Resizes lead here in every state, so the picture's visibility is worked out from the state,
    // not simply switched on.
    m_emptyImage->setVisible(m_emptyMode == 0 && m_showEmpty);
    const int textWidth = std::max(1, W - 16);
    m_emptyText->setFixedWidth(textWidth);
    const int textHeight = m_emptyText->heightForWidth(textWidth);
    const int avail = std::max(0, H - 16);
    const int gap = m_emptyMode == 0 ? 6 : 0;
    int side = 0;
    if (m_emptyMode == 0) {
        side = std::min(avail - gap - textHeight, 168);
        if (side <= 0)
            side = 0;
    }
    // When even the text alone is too high, the block starts at the margin and runs over at the
    // bottom, so the first line stays visible.
    const int top = side + gap + textHeight > avail ? 8 : (avail - side - gap - textHeight) / 2 + 8;
    const int previousSide = m_imageSide;
    m_imageSide = side;
    if (m_emptyMode == 0 && side > 0) {
        m_emptyImage->setFixedSize(side, side);
        m_emptyImage->move(W / 2 - side / 2, top);
        m_emptyText->setGeometry(W / 2 - textWidth / 2, top + gap + side, textWidth, textHeight);
    } else {
        m_emptyText->setGeometry(W / 2 - textWidth / 2, top, textWidth, textHeight);
        // The failed state has no picture to load. It leaves m_imageSide at 0, which showEmpty
        // sets back to 168.
        if (m_emptyMode == 1)
            return;
    }
    if (side == previousSide && devicePixelRatioF() == m_imageRatio)
        return;
    // reloadEmptyImage compares only the ratio, so a change of side alone would be skipped without
    // this reset.
    m_imageRatio = 0;
    reloadEmptyImage();
}

void SymbolResultContainer::reloadEmptyImage()
{
    const double r = devicePixelRatioF();
    // There is no room for a picture; the stored ratio is left alone, so a later layout with room
    // still loads it.
    if (m_imageSide < 1)
        return;
    if (std::abs(m_imageRatio - r) < 0.01 && !m_emptyImage->pixmap().isNull())
        return;
    QPixmap pixmap = assetPixmap(QStringLiteral("symbolSet"), r);
    if (pixmap.isNull()) {
        m_emptyImage->clear();
    } else {
        // Scaled in device pixels and then tagged with the ratio: a side of 168 at ratio 2 makes
        // 336 pixels, shown 168 wide.
        const int device = int(std::lround(m_imageSide * r));
        pixmap = pixmap.scaled(device, device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (r > 1)
            pixmap.setDevicePixelRatio(r);
        m_emptyImage->setPixmap(pixmap);
    }
    m_imageRatio = r;
}

// Rows outside the viewport need no update, as they look up their pixmap when scrolling brings
// them in and they are painted.
void SymbolResultContainer::refreshVisibleItems()
{
    const int rows = m_model->rowCount();
    const QRect viewport = m_view->viewport()->rect();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(row);
        if (m_view->visualRect(index).intersects(viewport))
            m_view->update(index);
    }
}

// Only sets the cursor. The base's result is returned, so the viewport still handles the event
// itself.
bool SymbolResultContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            const bool onItem = m_view->indexAt(move->position().toPoint()).isValid();
            m_view->viewport()->setCursor(onItem ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (event->type() == QEvent::Leave) {
            m_view->viewport()->setCursor(Qt::ArrowCursor);
        }
    }
    return QFrame::eventFilter(watched, event);
}

// The style sheet keeps the frame transparent, so the white rounded panel behind the child widgets
// is drawn here.
void SymbolResultContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect(), 8, 8);
}

void SymbolResultContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (devicePixelRatioF() != m_imageRatio)
        m_imageRatio = 0;
    for (QWidget *w : {static_cast<QWidget *>(m_view), m_loadingLayer, static_cast<QWidget *>(m_loadingLabel),
                       m_emptyLayer})
        w->setGeometry(rect());
    layoutEmptyLayer();
    updateLayers();
}

void SymbolResultContainer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_loadingLabel->setText(tr("Recognizing…"));
        m_emptyText->setText(emptyText());
        // The translated text may wrap to a different height, which moves the whole block.
        layoutEmptyLayer();
    }
    QFrame::changeEvent(event);
}
