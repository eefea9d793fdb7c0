/*
 * Implements a wrapping row layout with one placement routine for both measuring and moving. Qt
 * asks for the height at a given width, which runs the routine without touching the items, and
 * later sets the geometry, which runs it again to move them. Sharing the routine keeps the two
 * results in step. The layout owns its items and deletes those it still holds when destroyed.
 */
#include "ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int margin, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontalSpacing(horizontalSpacing), verticalSpacing(verticalSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    items.append(item);
}

int FlowLayout::count() const
{
    return int(items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return placeItems(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // A row can shrink to a single item, so the widest and the tallest item set the minimum, not
    // their sum.
    for (const QLayoutItem *item : items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    placeItems(rect, false);
}

int FlowLayout::defaultSpacing(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    if (!owner)
        return -1;
    // The parent of a layout is either a widget or another layout, which is what makes both casts
    // valid.
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout *>(owner)->spacing();
}

int FlowLayout::placeItems(const QRect &rect, bool measureOnly) const
{
    const QMargins m = contentsMargins();
    // QRect::right() is the last pixel inside, so 1 is added to get the edge past it: width 100 at
    // x = 0 with margins of 10 gives 90.
    const int limit = rect.right() - m.right() + 1;
    int x = rect.x() + m.left();
    int y = rect.y() + m.top();
    int rowHeight = 0;
    for (QLayoutItem *item : items) {
        if (!item->widget())
            continue;
        const int hs = horizontalSpacing >= 0 ? horizontalSpacing : defaultSpacing(QStyle::PM_LayoutHorizontalSpacing);
        const int vs = verticalSpacing >= 0 ? verticalSpacing : defaultSpacing(QStyle::PM_LayoutVerticalSpacing);
        const QSize hint = item->sizeHint();
        // A rowHeight of 0 marks a row with nothing in it yet, so an item wider than the limit is
        // placed there instead of leaving an empty row. With limit 90, left margin 10 and spacing
        // 6, a second 40 px item would end at 96 and wraps.
        if (x + hint.width() > limit && rowHeight > 0) {
            x = rect.x() + m.left();
            y += rowHeight + vs;
            rowHeight = 0;
        }
        if (!measureOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        rowHeight = std::max(rowHeight, hint.height());
        x += hint.width() + hs;
    }
    // The last row has not been added to y yet, and subtracting the top turns a position into a
    // height.
    return y + m.bottom() + rowHeight - rect.y();
}
