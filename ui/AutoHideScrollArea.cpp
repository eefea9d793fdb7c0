/*
 * Filters the events of the viewport and of the whole content tree, and passes the content's
 * events to the chrome, which shows and hides the handles. The chrome filters the viewport and the
 * bars itself, so their events are not forwarded a second time. Separately, comparing the
 * viewport's width with the content's sets the horizontal bar policy and announces each change of
 * need. New content is taken into the watch by watchContentWidget(), not by setting it.
 */
#include "ui/AutoHideScrollArea.h"

#include "ui/AutoHideScrollChrome.h"

#include <QChildEvent>
#include <QScrollBar>
#include <QWheelEvent>

AutoHideScrollArea::AutoHideScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Without tracking, moves arrive only while a mouse button is held.
    viewport()->setMouseTracking(true);
    chrome = new AutoHideScrollChrome(this, this);
    viewport()->installEventFilter(this);
}

AutoHideScrollArea::~AutoHideScrollArea() = default;

void AutoHideScrollArea::setBackgroundColor(const QString &color) { chrome->setBackgroundColor(color); }
void AutoHideScrollArea::setBackgroundFilled(bool filled) { chrome->setBackgroundFilled(filled); }
void AutoHideScrollArea::setAutoHideEnabled(bool enabled) { chrome->setAutoHideEnabled(enabled); }
bool AutoHideScrollArea::scrollBarsShown() const { return chrome->scrollBarsShown(); }
bool AutoHideScrollArea::autoHideEnabled() const { return chrome->autoHideEnabled(); }
void AutoHideScrollArea::hideScrollBarsIfPointerOutside() { chrome->hideScrollBarsIfPointerOutside(); }

void AutoHideScrollArea::setHorizontalScrollEnabled(bool enabled)
{
    horizontalScrollEnabled = enabled;
    updateHorizontalScrollBar();
}
void AutoHideScrollArea::watchContentWidget()
{
    QWidget *content = widget();
    if (content && content != watchedContent.data()) {
        // Null when the old content has been deleted; content taken out alive must lose its
        // filters here.
        if (watchedContent)
            removeFilterTree(watchedContent);
        installFilterTree(content);
        watchedContent = content;
    }
    updateHorizontalScrollBar();
}

// Repeating this on an object already filtered is harmless: Qt moves the filter to the front
// instead of adding a second entry.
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

void AutoHideScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateHorizontalScrollBar();
}

bool AutoHideScrollArea::concernsArea(QObject *watched) const
{
    if (watched == viewport() || watched == horizontalScrollBar() || watched == verticalScrollBar())
        return true;
    QWidget *content = widget();
    if (!content)
        return false;
    if (watched == content)
        return true;
    // isAncestorOf stops at window borders, so a menu or dialog parented inside the content does
    // not count.
    return watched->isWidgetType() && content->isAncestorOf(static_cast<QWidget *>(watched));
}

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
    // The first non-zero value wins, pixels before angles and x before y. Pixel (0, 0) with angle
    // (0, -120) gives -120, which moves a bar at 100 to 220, or to its maximum if that is lower.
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
    // At either end of the range the value stays the same and the bar emits no valueChanged, so
    // the handles must be revealed explicitly.
    chrome->reveal();
    return true;
}

bool AutoHideScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (!concernsArea(watched))
        return QScrollArea::eventFilter(watched, event);

    QWidget *content = widget();
    // A widget added later anywhere in the content may bring children of its own, so its whole
    // subtree gets the filter.
    if (event->type() == QEvent::ChildAdded && content && watched->isWidgetType()
        && (watched == content || content->isAncestorOf(static_cast<QWidget *>(watched)))) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child && child->isWidgetType())
            installFilterTree(child);
    }
    if (event->type() == QEvent::Wheel && scrollHorizontallyByWheel(event))
        return true;
    // The content's own events, which the chrome does not watch.
    if (watched != viewport() && watched != horizontalScrollBar() && watched != verticalScrollBar())
        chrome->noticeEvent(event);
    if (watched == viewport() && event->type() == QEvent::Resize)
        updateHorizontalScrollBar();
    return QScrollArea::eventFilter(watched, event);
}

void AutoHideScrollArea::updateHorizontalScrollBar()
{
    bool needed = false;
    if (horizontalScrollEnabled) {
        QWidget *content = widget();
        // Without content the policy and the last reported need stay as they are.
        if (!content)
            return;
        // Equal widths need no bar: content of 400 in a viewport of 400 fits, 401 does not.
        needed = viewport()->width() < content->width();
        if (needed) {
            setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        } else {
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // An offset left from wider content would keep the left edge out of sight with no bar
            // to bring it back.
            horizontalScrollBar()->setValue(0);
        }
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The first answer is emitted even when it is false, later ones only when they differ.
    if (horizontalNeedKnown && needed == horizontalNeeded)
        return;
    horizontalNeedKnown = true;
    horizontalNeeded = needed;
    emit horizontalScrollNeededChanged(needed);
}
