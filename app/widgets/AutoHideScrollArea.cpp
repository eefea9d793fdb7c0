/*
 * Shows scroll bars while the pointer or scrolling is active and styles them as hidden after a
 * delay. One event filter on the viewport, both bars and the content tree feeds reveal(), which
 * shows the bars and restarts the timer; the timeout hides them unless the pointer is still over
 * the area. Hiding is purely a matter of style: barsShown goes into the style sheet through
 * restyle(), while updateHorizontalScrollBar() separately decides by scroll bar policy whether a
 * horizontal bar exists. Call watchContentWidget() after setting a content widget, or events
 * inside that content do not reach the filter.
 */
#include "app/widgets/AutoHideScrollArea.h"

#include "app/widgets/ScrollChromeSupport.h"

#include <QChildEvent>
#include <QEnterEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

using namespace scrollchrome;

AutoHideScrollArea::AutoHideScrollArea(QWidget *parent)
    : QScrollArea(parent), hideTimer(new QTimer(this)),
      backgroundColor(QStringLiteral("rgb(237, 240, 250)"))
{
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_StyledBackground);
    // Without mouse tracking, Qt delivers move events only while a button is held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    hideTimer->setSingleShot(true);
    hideTimer->setInterval(hideDelayMs);
    connect(hideTimer, &QTimer::timeout, this, &AutoHideScrollArea::hideScrollBarsIfPointerOutside);
    restyle();
    viewport()->installEventFilter(this);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->installEventFilter(this);
        // Covers scrolling that comes without pointer events, such as keyboard or programmatic
        // changes of the value.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (autoHide)
                reveal();
        });
    }
}

AutoHideScrollArea::~AutoHideScrollArea() = default;

void AutoHideScrollArea::setBackgroundColor(const QString &color)
{
    backgroundColor = color;
    restyle();
}

void AutoHideScrollArea::setBackgroundFilled(bool filled)
{
    if (filled == backgroundFilled)
        return;
    backgroundFilled = filled;
    restyle();
}

// Enabling hides visible bars at once instead of waiting for the timer. Disabling stops the timer
// and marks the bars as shown, so a pending timeout cannot hide them.
void AutoHideScrollArea::setAutoHideEnabled(bool enabled)
{
    autoHide = enabled;
    if (enabled) {
        if (barsShown) {
            barsShown = false;
            restyle();
        }
    } else {
        hideTimer->stop();
        barsShown = true;
        restyle();
    }
}

void AutoHideScrollArea::setHorizontalScrollEnabled(bool enabled)
{
    horizontalScrollEnabled = enabled;
    updateHorizontalScrollBar();
}

// A repeated call with the same content skips the filters but still rechecks the horizontal bar.
// When the content has changed, the old tree loses its filters first, so its events no longer
// reveal the bars.
void AutoHideScrollArea::watchContentWidget()
{
    QWidget *content = widget();
    if (content && content != watchedContent.data()) {
        if (watchedContent)
            removeFilterTree(watchedContent);
        installFilterTree(content);
        watchedContent = content;
    }
    updateHorizontalScrollBar();
}

// Goes down through child widgets only, skipping layouts and other plain objects. Installing the
// filter twice on one object is harmless, because Qt moves an existing filter to the front instead
// of adding a second one.
void AutoHideScrollArea::installFilterTree(QObject *root)
{
    root->installEventFilter(this);
    for (QObject *child : root->children()) {
        if (child->isWidgetType())
            installFilterTree(child);
    }
}

void AutoHideScrollArea::removeFilterTree(QObject *root)
{
    root->removeEventFilter(this);
    if (!root->isWidgetType())
        return;
    for (QObject *child : root->children()) {
        if (child->isWidgetType())
            removeFilterTree(child);
    }
}

// Each call restarts the full delay, so continued activity keeps the bars visible. The costly
// restyle runs only on the change from hidden to shown.
void AutoHideScrollArea::reveal()
{
    hideTimer->stop();
    if (!barsShown) {
        barsShown = true;
        restyle();
    }
    hideTimer->start();
}

void AutoHideScrollArea::hideScrollBarsIfPointerOutside()
{
    if (!autoHide)
        return;
    // A resting pointer sends no events, so the timer is armed again here and the position is
    // checked once per delay until the pointer has gone.
    if (isVisible() && pointerOver(this)) {
        hideTimer->start();
        return;
    }
    if (barsShown) {
        barsShown = false;
        restyle();
    }
}

void AutoHideScrollArea::enterEvent(QEnterEvent *event)
{
    QScrollArea::enterEvent(event);
    if (autoHide)
        reveal();
}

void AutoHideScrollArea::leaveEvent(QEvent *event)
{
    QScrollArea::leaveEvent(event);
    if (autoHide)
        hideTimer->start();
}

void AutoHideScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateHorizontalScrollBar();
}

// Accepts the viewport, both bars, the content widget and its descendants. The isWidgetType() test
// must come before the static_cast, since a watched object need not be a widget.
bool AutoHideScrollArea::concernsArea(QObject *watched) const
{
    if (watched == viewport() || watched == horizontalScrollBar() || watched == verticalScrollBar())
        return true;
    QWidget *content = widget();
    if (!content)
        return false;
    if (watched == content)
        return true;
    return watched->isWidgetType() && content->isAncestorOf(static_cast<QWidget *>(watched));
}

// Turns the wheel into horizontal scrolling when only the horizontal direction can move; if
// vertical scrolling is possible, the event takes its normal path. Returning true makes
// eventFilter() swallow the event.
bool AutoHideScrollArea::scrollHorizontallyByWheel(QEvent *event)
{
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    if (!h || h->minimum() >= h->maximum())
        return false;
    const bool verticalPossible =
        verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && v && v->minimum() < v->maximum();
    if (verticalPossible)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    int delta = 0;
    // The first non-zero value wins, with pixel deltas before angle deltas and x before y. With
    // only an angle delta of y = -120, a bar at 100 moves to 220, and setValue() clamps that to
    // the range.
    for (int d : {wheel->pixelDelta().x(), wheel->pixelDelta().y(), wheel->angleDelta().x(),
                  wheel->angleDelta().y()}) {
        if (d != 0) {
            delta = d;
            break;
        }
    }
    if (delta == 0)
        return false;
    h->setValue(h->value() - delta);
    event->accept();
    if (autoHide)
        reveal();
    return true;
}

bool AutoHideScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (!concernsArea(watched))
        return QScrollArea::eventFilter(watched, event);

    QWidget *content = widget();
    // Widgets added to the content later get the filter here, together with the children they
    // already have.
    if (event->type() == QEvent::ChildAdded && content && watched->isWidgetType()
        && (watched == content || content->isAncestorOf(static_cast<QWidget *>(watched)))) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child && child->isWidgetType())
            installFilterTree(child);
    }
    if (event->type() == QEvent::Wheel && scrollHorizontallyByWheel(event))
        return true;
    if (autoHide) {
        if (isRevealEvent(event))
            reveal();
        else if (event->type() == QEvent::Leave)
            hideTimer->start();
    }
    // The viewport can change width while the area keeps its size, for example when the vertical
    // bar appears, so resizeEvent() alone is not enough.
    if (watched == viewport() && event->type() == QEvent::Resize)
        updateHorizontalScrollBar();
    return QScrollArea::eventFilter(watched, event);
}

// The bar is needed only when the content is wider than the viewport: 600 in 400 needs it, 400 in
// 400 does not. With scrolling enabled but no content, the last reported state stays and no signal
// is sent.
void AutoHideScrollArea::updateHorizontalScrollBar()
{
    bool needed = false;
    if (horizontalScrollEnabled) {
        QWidget *content = widget();
        if (!content)
            return;
        needed = viewport()->width() < content->width();
        if (needed) {
            setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        } else {
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Goes back to the left edge, as the content would otherwise stay shifted with no bar
            // to show it.
            horizontalScrollBar()->setValue(0);
        }
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The first result is sent even when it is false; after that only changes are.
    if (horizontalNeedKnown && needed == horizontalNeeded)
        return;
    horizontalNeedKnown = true;
    horizontalNeeded = needed;
    emit horizontalScrollNeededChanged(needed);
}

// Applies colour, fill and bar visibility together, so each setter just changes its field and
// calls this. An empty colour falls back to the default one.
void AutoHideScrollArea::restyle()
{
    const QString colorText = backgroundColor.isEmpty() ? QStringLiteral("rgb(237, 240, 250)") : backgroundColor;
    const QPalette palette = paletteWith(this->palette(), paletteColor(colorText));
    setPalette(palette);
    QWidget *port = viewport();
    port->setAttribute(Qt::WA_StyledBackground);
    if (backgroundFilled) {
        setStyleSheet(QStringLiteral("QScrollArea { border: none; background-color: %1; }").arg(colorText));
        setAutoFillBackground(true);
        port->setAutoFillBackground(true);
        port->setPalette(palette);
        port->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(colorText));
    } else {
        setStyleSheet(QStringLiteral("QScrollArea { border: none; background: transparent; }"));
        setAutoFillBackground(false);
        port->setAutoFillBackground(false);
        port->setPalette(palette);
        port->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    }
    styleBars(this, palette, barStyleSheet(colorText, autoHide && !barsShown));

    QWidget *corner = cornerWidget();
    // The corner widget is created once and reused by later calls. It is painted in the background
    // colour even when the area itself is transparent.
    if (!corner) {
        corner = new QWidget(this);
        corner->setAttribute(Qt::WA_StyledBackground);
        setCornerWidget(corner);
    }
    corner->setAutoFillBackground(true);
    corner->setPalette(palette);
    corner->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(colorText));
}
