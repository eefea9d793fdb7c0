/*
 * Paints a candidate as a rounded card with a white disc on the left and its LaTeX source beside
 * it. paint looks the disc's picture up in the preview cache and, when it is missing, requests it
 * and leaves the disc blank until a later repaint finds it. Renders are thus started by painting,
 * and a row never painted costs none.
 */
#include "recognition/windows/SymbolResultListDelegate.h"

#include "recognition/windows/SymbolLatexPreviewCache.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

SymbolResultListDelegate::SymbolResultListDelegate(QListView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QSize SymbolResultListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int width = option.rect.width();
    return QSize(width > 0 ? width : 320, 64);
}

void SymbolResultListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QString latex = index.data(Qt::DisplayRole).toString();
    if (latex.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect.adjusted(5, 0, -5, 0);
    QPainterPath card;
    card.addRoundedRect(r, 8, 8);
    painter->fillPath(card, QColor(248, 248, 250));

    // In a row 64 high this leaves (64 - 52) / 2 = 6 pixels above and below the disc.
    const QRect disc(r.left() + 10, r.top() + (r.height() - 52) / 2, 52, 52);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawEllipse(disc);

    const double ratio = m_view ? m_view->devicePixelRatioF() : 1.0;
    SymbolLatexPreviewCache &cache = SymbolLatexPreviewCache::instance();
    const QPixmap pixmap = cache.cachedPixmap(latex, ratio);
    if (pixmap.isNull()) {
        // Reached on each paint without a pixmap; the cache ignores keys that are pending or have
        // failed.
        cache.request(latex, ratio);
    } else {
        // 52 less 2 on either side is 48, the logical size the cache renders at, so the pixmap is
        // not stretched.
        const QRect target = disc.adjusted(2, 2, -2, -2);
        // This inner save keeps the round clip from cutting off the text drawn afterwards.
        painter->save();
        QPainterPath clip;
        clip.addEllipse(target);
        painter->setClipPath(clip, Qt::IntersectClip);
        painter->drawPixmap(target, pixmap);
        painter->restore();
    }

    const QRect textRect(disc.right() + 10, r.top(), r.right() - disc.right() - 20, r.height());
    QFont font = option.font;
    font.setPixelSize(13);
    painter->setFont(font);
    painter->setPen(QColor(28, 28, 30));
    const QString elided = QFontMetrics(font).elidedText(latex, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);

    // Drawn last, so the hover tint also covers the disc and the text.
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(QPen(QColor(0, 0, 0, 18), 1));
        painter->setBrush(QColor(0, 0, 0, 12));
        painter->drawPath(card);
    }
    painter->restore();
}
