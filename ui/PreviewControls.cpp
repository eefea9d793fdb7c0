/*
 * Draws custom arrows over the stock combo and spin boxes, and gives the combo a popup that it
 * styles, sizes and places itself. The factories at the end set object name, font, the shared
 * Fusion style and, on request, the style sheet; painting then relies on the sub-control
 * rectangles that style reports. Opening a popup runs from showPopup() through stylePopup() and
 * sizePopup() to positionPopup(), once right after the base call and once more from the event
 * loop. The flag popupOpen links opening and closing to paintEvent(), which picks direction and
 * colour of the arrow from it.
 */
#include "ui/PreviewControls.h"

#include "ui/StyleSheets.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTimer>

#include <algorithm>

namespace {

const QColor kAccent(0x01, 0x7a, 0xff);
const QColor kArrowBackground(255, 255, 255);
const QColor kArrowBackgroundDisabled(245, 245, 247);
const QColor kArrow(60, 60, 67, 140);
const QColor kArrowDisabled(0, 0, 0, 64);
// Used as a maximum together with a minimum of 0, it lifts an earlier setFixedHeight() from a
// popup widget.
constexpr int kMaxHeight = 16777215;

// The inset of one pixel keeps the fills off the border that the style sheet draws: a control of
// 100 x 26 gives a clip of 98 x 24 starting at (1, 1).
QPainterPath controlClip(const QWidget *widget)
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(widget->rect().adjusted(1, 1, -1, -1)), 3, 3);
    return clip;
}

// Leaves its pen and brush set on the painter, so whoever draws something else afterwards has to
// set both again.
void fillTriangle(QPainter &painter, const QPointF (&points)[3], const QColor &colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(points, 3);
}

// Exactly as many items as the limit still fit without scrolling: with a limit of 12, 12 items
// return false and 13 return true.
bool listScrolls(const QComboBox *combo)
{
    return combo->count() > combo->maxVisibleItems();
}

// With uniform sizes the view takes one row's measure for all of them, as sizePopup() does when it
// multiplies one row height by the number of visible rows. Views that are not a QListView keep
// their settings.
void setScrollingListOptions(QAbstractItemView *view)
{
    if (auto *list = qobject_cast<QListView *>(view)) {
        list->setUniformItemSizes(true);
        list->setSpacing(0);
        list->setResizeMode(QListView::Fixed);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
}

// The nearest window among the view and its ancestors that is not the
// combo's own window; the view's window when there is none.
QWidget *popupContainer(const QComboBox *combo, QWidget *view)
{
    if (!view)
        return nullptr;
    for (QWidget *w = view; w; w = w->parentWidget()) {
        if (w->isWindow() && w != combo->window())
            return w;
    }
    return view->window();
}

// The spin box arrows, shared by both spin boxes.
void paintSpinArrows(QAbstractSpinBox *spin)
{
    // Must run after the base class has painted, because the arrows go on top of its output.
    QPainter painter(spin);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = spin->isEnabled();
    const QColor background = enabled ? kArrowBackground : kArrowBackgroundDisabled;
    const QColor arrow = enabled ? kArrow : kArrowDisabled;
    const QPainterPath clip = controlClip(spin);
    // The option is filled by hand: initStyleOption() is a protected member of the spin box
    // classes, out of reach for a free function. Button symbols and frame have to be copied too,
    // since initFrom() knows only the general widget state.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame
        | QStyle::SC_SpinBoxEditField;
    option.buttonSymbols = spin->buttonSymbols();
    option.frame = spin->hasFrame();
    for (const QStyle::SubControl button : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, button, spin);
        if (r.isEmpty())
            continue;
        // Each button inside the rounded clip, so neither fill covers a corner.
        painter.setClipPath(clip);
        painter.fillRect(r, background);
        painter.setClipping(false);
        const QPointF c = QRectF(r).center();
        if (button == QStyle::SC_SpinBoxUp) {
            // y grows downwards, so the tip has the smaller y: a centre of (91, 7) gives (88, 9),
            // (94, 9) and the tip (91, 5).
            const QPointF points[3] = {{c.x() - 3, c.y() + 2}, {c.x() + 3, c.y() + 2}, {c.x(), c.y() - 2}};
            fillTriangle(painter, points, arrow);
        } else {
            const QPointF points[3] = {{c.x() - 3, c.y() - 2}, {c.x() + 3, c.y() - 2}, {c.x(), c.y() + 2}};
            fillTriangle(painter, points, arrow);
        }
    }
}

} // namespace

// Created on the first call and shared from then on. QWidget::setStyle() takes no ownership, so a
// control that is destroyed leaves the style intact for the others.
QStyle *previewFusionStyle()
{
    static QStyle *const style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

// Measures with the view's font, so that font has to be set before the call. The 16 are the 8
// pixels the delegate leaves free on each side of the text. A widest text of 70 and a scroll bar
// of 14 make 100; a box 90 wide gets a popup of 100, a box 120 wide one of 120. Callers take 0 as
// a sign to leave the size alone.
int popupContentWidth(const QComboBox *combo, const QAbstractItemView *view)
{
    if (!combo || !view || combo->count() == 0)
        return 0;
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    if (listScrolls(combo))
        widest += combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    return std::max(widest + 16, combo->width());
}

// Reads the popup's current height, so all sizing has to be finished before.
void positionPopup(const QComboBox *combo, QWidget *popup)
{
    if (!combo || !popup)
        return;
    const QPoint topLeft = combo->mapToGlobal(QPoint(0, 0));
    const QRect g(topLeft, combo->size());
    const int height = popup->height();
    QPoint at(g.left(), g.bottom());
    if (const QScreen *screen = combo->screen()) {
        const QRect a = screen->availableGeometry();
        // Example: a screen area from 0 to 1000 and a box from 924 to 950 leave 50 below and 924
        // above. A popup of 200 does not fit below and moves to y = 924 - 200 = 724; one of 40
        // stays at 950.
        const int below = a.bottom() - g.bottom();
        if (height > below) {
            const int above = g.top() - a.top();
            if (above >= below)
                at.setY(g.top() - height);
        }
    } else if (const QWidget *window = combo->window()) {
        // Without a screen the box's own window is the limit, and the popup goes up only if it
        // fits there completely.
        const QRect w(window->mapToGlobal(QPoint(0, 0)), window->size());
        if (g.bottom() + height > w.bottom() && g.top() - height >= w.top())
            at.setY(g.top() - height);
    }
    popup->move(at);
}

void EquationPreviewComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QStyleOptionComboBox option;
    // Carries the box's current state into the rectangle query, so the fill covers the same arrow
    // area that the style laid out.
    initStyleOption(&option);
    const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    if (r.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(controlClip(this));
    painter.fillRect(r, isEnabled() ? kArrowBackground : kArrowBackgroundDisabled);
    painter.setClipping(false);
    const QPointF c = QRectF(r).center();
    // Disabled outranks open: a disabled box gets the pale arrow even while popupOpen is set.
    const QColor colour = !isEnabled() ? kArrowDisabled : popupOpen ? kAccent : kArrow;
    if (popupOpen) {
        const QPointF points[3] = {{c.x() - 4, c.y() + 2.5}, {c.x() + 4, c.y() + 2.5}, {c.x(), c.y() - 2.5}};
        fillTriangle(painter, points, colour);
    } else {
        const QPointF points[3] = {{c.x() - 4, c.y() - 2.5}, {c.x() + 4, c.y() - 2.5}, {c.x(), c.y() + 2.5}};
        fillTriangle(painter, points, colour);
    }
}

// Font and width are set before the base call, so that it already lays the popup out with them;
// the final height and place follow in stylePopup(). The flag is set afterwards, and update() is
// needed to repaint the arrow with it.
void EquationPreviewComboBox::showPopup()
{
    if (QAbstractItemView *v = view()) {
        // The popup's container reads its margins from this box's style only on
        // a style change. Under a parent's sheet the last one came before this
        // box was polished and left other margins than its own sheet gives.
        if (QWidget *container = v->parentWidget(); container && container != this) {
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(container, &change);
        }
        v->setFont(previewControlFont());
        if (listScrolls(this))
            setScrollingListOptions(v);
        if (const int w = popupContentWidth(this, v); w > 0) {
            // Equal minimum and maximum fix the width. The height is released because an earlier
            // opening may have fixed it in sizePopup() for another number of items.
            v->setMinimumWidth(w);
            v->setMaximumWidth(w);
            v->setMinimumHeight(0);
            v->setMaximumHeight(kMaxHeight);
        }
    }
    QComboBox::showPopup();
    popupOpen = true;
    update();
    stylePopup();
    // The popup's container is complete only after the base call returns.
    QTimer::singleShot(0, this, [this] {
        stylePopup();
        update();
    });
}

// Without the update() the box could keep showing the upward accent arrow after closing, since
// paintEvent() is what reads the flag.
void EquationPreviewComboBox::hidePopup()
{
    QComboBox::hidePopup();
    popupOpen = false;
    update();
}

// Works outwards from the view over its viewport and the widgets around it to the container. It
// runs twice for each opening, so every step sets a value and none adds to the previous one.
void EquationPreviewComboBox::stylePopup()
{
    QAbstractItemView *v = view();
    if (!v)
        return;
    v->setFont(previewControlFont());
    if (listScrolls(this))
        setScrollingListOptions(v);
    v->setFrameShape(QFrame::NoFrame);
    applyVerticalScrollBarStyle(v, QStringLiteral("#ffffff"));
    v->viewport()->setAutoFillBackground(true);
    // All three colour groups get white, otherwise the background could change when the window
    // loses focus or the box is disabled.
    QPalette palette = v->viewport()->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, Qt::white);
    v->viewport()->setPalette(palette);

    QWidget *container = popupContainer(this, v);
    if (!container)
        return;
    // Covers just the widgets strictly between view and container; the container gets its own
    // sheet with rounded corners below.
    for (QWidget *w = v->parentWidget(); w && w != container; w = w->parentWidget()) {
        w->setAttribute(Qt::WA_StyledBackground);
        if (auto *frame = qobject_cast<QFrame *>(w)) {
            frame->setFrameShape(QFrame::NoFrame);
            frame->setLineWidth(0);
            frame->setMidLineWidth(0);
        }
        w->setStyleSheet(
            QStringLiteral("background-color: #ffffff; border: none; outline: none; margin: 0; padding: 0;"));
    }
    // Sizing comes before the mask, so that the mask is applied to the container at its new size.
    sizePopup();
    container->setAttribute(Qt::WA_StyledBackground);
    // The radius is the same 6 that applyRoundedMask() gets, so the painted corner and the mask
    // agree.
    container->setStyleSheet(
        QStringLiteral("background-color: #ffffff;border: none;outline: none;border-radius: %1px;").arg(6));
    applyRoundedMask(container, 6);
}

// Fixes the width in both cases, but the height only for a list that scrolls; a short list keeps
// the height the base class gave it. Returns without moving the popup when there is nothing to
// measure.
void EquationPreviewComboBox::sizePopup()
{
    QAbstractItemView *v = view();
    const int w = popupContentWidth(this, v);
    if (w < 1)
        return;
    QWidget *container = popupContainer(this, v);
    if (!container)
        return;
    // Every widget from the view up to the first window gets the width.
    auto widen = [&]() -> QWidget * {
        QWidget *last = nullptr;
        for (QWidget *x = v; x; x = x->parentWidget()) {
            // Stops below the combo's own window, which would otherwise be forced to the popup's
            // width.
            if (x->isWindow() && x == window())
                break;
            x->setFixedWidth(w);
            x->setMinimumHeight(0);
            x->setMaximumHeight(kMaxHeight);
            last = x;
            if (x->isWindow())
                break;
        }
        return last;
    };
    QWidget *positioned = nullptr;
    if (listScrolls(this)) {
        if (count() == 0)
            return;
        int row = 0;
        if (v->model() && v->model()->rowCount(v->rootIndex()) > 0)
            row = v->sizeHintForRow(0);
        // Same formula as the delegate's sizeHint(), for a view that reports no usable row height.
        if (row <= 0)
            row = std::max(QFontMetrics(v->font()).height() + 8, 30);
        // Example: 20 items with a limit of 12 and rows of 30 pixels give 12 * 30 = 360.
        const int h = row * std::min(count(), maxVisibleItems());
        if (h < 1)
            return;
        // Has to come before the fixed heights, because it resets minimum and maximum height on
        // every widget it passes.
        widen();
        v->setFixedHeight(h);
        container = popupContainer(this, v);
        if (container && container != window())
            container->setFixedHeight(h);
        positioned = container;
        // The base call scrolled to the current item for the height it chose;
        // the new height and options took that back. Centred, so that the
        // popup's scroll arrows at either end do not cover it.
        v->scrollTo(v->currentIndex(), QAbstractItemView::PositionAtCenter);
    } else {
        QWidget *top = widen();
        positioned = top && top->isWindow() ? top : container;
    }
    // Last step, since the choice between below and above depends on the height just set.
    positionPopup(this, positioned);
}

// Draws the whole row itself without calling the base class, so only background and display text
// appear. Selection is tested before hover: a row that is both gets the accent fill and white
// text.
void EquationPreviewComboItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return;
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    item.state &= ~QStyle::State_HasFocus;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = item.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(item.rect, kAccent);
    else if (item.state & QStyle::State_MouseOver)
        painter->fillRect(item.rect, QColor(1, 122, 255, 20));
    painter->setFont(previewControlFont());
    painter->setPen(selected ? QColor(Qt::white) : QColor(0, 0, 0, 217));
    painter->drawText(item.rect.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// The row is the font height plus 8, but at least 30: a font height of 14 gives 30, one of 26
// gives 34. The width falls back to 100 while the option has no rectangle yet.
QSize EquationPreviewComboItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int width = option.rect.width() > 0 ? option.rect.width() : 100;
    return {width, std::max(QFontMetrics(previewControlFont()).height() + 8, 30)};
}

void EquationPreviewSpinBox::paintEvent(QPaintEvent *event)
{
    QSpinBox::paintEvent(event);
    paintSpinArrows(this);
}

void EquationPreviewDoubleSpinBox::paintEvent(QPaintEvent *event)
{
    QDoubleSpinBox::paintEvent(event);
    paintSpinArrows(this);
}

EquationPreviewComboBox *createPreviewComboBox(QWidget *parent, int height, PreviewSheet sheet)
{
    auto *combo = new EquationPreviewComboBox(parent);
    // The style sheet selects the box by this name; with another name none of its rules would
    // match.
    combo->setObjectName(QStringLiteral("equationPreviewCombo"));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumContentsLength(3);
    combo->setFixedHeight(height);
    combo->setCursor(Qt::PointingHandCursor);
    combo->setMaxVisibleItems(12);
    combo->setFont(previewControlFont());
    combo->setStyle(previewFusionStyle());
    // With FromParent the box stays without these rules until some ancestor carries them.
    if (sheet == PreviewSheet::Own)
        combo->setStyleSheet(previewComboStyleSheet());
    if (QAbstractItemView *view = combo->view()) {
        view->setFont(previewControlFont());
        view->setFrameShape(QFrame::NoFrame);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFocusPolicy(Qt::NoFocus);
        // The view does not take ownership of a delegate, so the view is made its parent and
        // deletes it.
        view->setItemDelegate(new EquationPreviewComboItemDelegate(view));
    }
    return combo;
}

// Accepts both spin box types, which share one object name; the sheet tells them apart by class. A
// null pointer is ignored.
void stylePreviewSpinBox(QAbstractSpinBox *spinBox, int height, PreviewSheet sheet)
{
    if (!spinBox)
        return;
    spinBox->setObjectName(QStringLiteral("equationPreviewFontSize"));
    spinBox->setFixedHeight(height);
    spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // paintSpinArrows() passes this setting on to the style, which needs it to report rectangles
    // for both buttons.
    spinBox->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spinBox->setFont(previewControlFont());
    spinBox->setStyle(previewFusionStyle());
    if (sheet == PreviewSheet::Own)
        spinBox->setStyleSheet(previewComboStyleSheet());
}

EquationPreviewSpinBox *createPreviewSpinBox(QWidget *parent, int height, PreviewSheet sheet)
{
    auto *spin = new EquationPreviewSpinBox(parent);
    stylePreviewSpinBox(spin, height, sheet);
    return spin;
}

EquationPreviewDoubleSpinBox *createPreviewDoubleSpinBox(QWidget *parent, int height)
{
    auto *spin = new EquationPreviewDoubleSpinBox(parent);
    stylePreviewSpinBox(spin, height);
    return spin;
}
