/*
 * Watches a scroll area, its viewport and its bars, and turns their events into one
 * shown-or-hidden state that restyle() renders through style sheets and palettes. Reveal events
 * and value changes show the handles and restart a single-shot timer; its timeout hides them
 * unless the pointer is still over the area. State must be changed before restyle() runs, since
 * that reads the fields and takes no arguments. With auto-hide off the timer plays no part and the
 * handles stay visible.
 */
#include "ui/AutoHideScrollChrome.h"

#include "ui/ScrollChromeSupport.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

using namespace scrollchrome;

AutoHideScrollChrome::AutoHideScrollChrome(QAbstractScrollArea *view, QObject *parent)
    : QObject(parent), view(view), hideTimer(new QTimer(this)),
      backgroundColor(QStringLiteral("rgb(237, 240, 250)"))
{
    hideTimer->setSingleShot(true);
    hideTimer->setInterval(hideDelayMs);
    connect(hideTimer, &QTimer::timeout, this, &AutoHideScrollChrome::hideScrollBarsIfPointerOutside);
    restyle();
    if (!view)
        return;
    // Recorded while the area is whole, so that the filter can later compare addresses without
    // calling into it.
    watched = {view, view->viewport(), view->horizontalScrollBar(), view->verticalScrollBar()};
    view->viewport()->installEventFilter(this);
    for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
        bar->installEventFilter(this);
        // Scrolling by keyboard or from code sends no pointer event, yet reveals the handles
        // through this signal.
        connect(bar, &QScrollBar::valueChanged, this, &AutoHideScrollChrome::reveal);
    }
    view->installEventFilter(this);
}

AutoHideScrollChrome::~AutoHideScrollChrome() = default;

void AutoHideScrollChrome::setBackgroundColor(const QString &color)
{
    // Each restyle sets five sheets, and each re-polishes the area's subtree.
    if (color == backgroundColor)
        return;
    backgroundColor = color;
    restyle();
}

void AutoHideScrollChrome::setBackgroundFilled(bool filled)
{
    if (filled == backgroundFilled)
        return;
    backgroundFilled = filled;
    restyle();
}

void AutoHideScrollChrome::setAutoHideEnabled(bool enabled)
{
    autoHide = enabled;
    if (enabled) {
        // Hides at once, even under the pointer; the next reveal event brings the handles back.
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

void AutoHideScrollChrome::reveal()
{
    if (!autoHide)
        return;
    hideTimer->stop();
    // Only the change from hidden to shown pays for a restyle; further events merely restart the
    // countdown.
    if (!barsShown) {
        barsShown = true;
        restyle();
    }
    hideTimer->start();
}

void AutoHideScrollChrome::hideScrollBarsIfPointerOutside()
{
    if (!autoHide)
        return;
    // Re-arming the single-shot timer repeats this check every hideDelayMs until the pointer has
    // gone, even if no Leave event arrives.
    if (view && view->isVisible() && pointerOver(view)) {
        hideTimer->start();
        return;
    }
    if (barsShown) {
        barsShown = false;
        restyle();
    }
}

void AutoHideScrollChrome::noticeEvent(const QEvent *event)
{
    if (!autoHide)
        return;
    // Leave also comes when the pointer crosses from the viewport to a bar, so it only starts the
    // countdown and the timeout checks where the pointer is.
    if (isRevealEvent(event))
        reveal();
    else if (event->type() == QEvent::Leave)
        hideTimer->start();
}

bool AutoHideScrollChrome::eventFilter(QObject *object, QEvent *event)
{
    // Compared as plain objects only: while the area is being destroyed its
    // children still send events, and the area may no longer be used as one
    // (not even through the typed pointer).
    if (object && watched.contains(object))
        noticeEvent(event);
    return QObject::eventFilter(object, event);
}

void AutoHideScrollChrome::restyle()
{
    if (!view)
        return;
    // An empty colour is stored as given; the default replaces it only here.
    const QString colorText = backgroundColor.isEmpty() ? QStringLiteral("rgb(237, 240, 250)") : backgroundColor;
    const QPalette palette = paletteWith(view->palette(), paletteColor(colorText));
    view->setPalette(palette);
    view->setAttribute(Qt::WA_StyledBackground);
    QWidget *port = view->viewport();
    port->setAttribute(Qt::WA_StyledBackground);
    // Style sheets first: setting one re-polishes the children and would
    // drop a palette given before it.
    if (backgroundFilled) {
        view->setStyleSheet(
            QStringLiteral("QAbstractScrollArea { border: none; background-color: %1; }").arg(colorText));
        port->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(colorText));
    } else {
        view->setStyleSheet(QStringLiteral("QAbstractScrollArea { border: none; background: transparent; }"));
        port->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    }
    view->setAutoFillBackground(backgroundFilled);
    port->setAutoFillBackground(backgroundFilled);
    port->setPalette(palette);
    // The last argument is true only with auto-hide on and the bars not shown, so switching
    // auto-hide off makes the handles visible whatever the state was.
    styleBars(view, palette, barStyleSheet(colorText, autoHide && !barsShown));

    // Created on the first restyle if the view has none, then found again through cornerWidget().
    // It is filled with the colour even when the background is transparent.
    QWidget *corner = view->cornerWidget();
    if (!corner) {
        corner = new QWidget(view);
        corner->setAttribute(Qt::WA_StyledBackground);
        view->setCornerWidget(corner);
    }
    corner->setAutoFillBackground(true);
    corner->setPalette(palette);
    corner->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(colorText));
}
