/*
 * Shows a scene page in a zoomable, scrollable widget and turns Qt's key, input-method, mouse and
 * wheel events into calls on the scene and its cursor. The scene is held weakly, so the handlers
 * lock it anew, and those that edit go through gatedScene, which also asks whether input is
 * allowed. After a cursor call, syncSelection brings the scene's selection up to date and the
 * widget recomputes page size and scroll bars. The scroll offset is in zoomed pixels and links
 * painting, hit-testing and the caret rectangle. Unfinished input-method text sits in the Text
 * itself, tracked by preeditStart and preeditLength.
 */
#include "editor/frontend/TypesetSceneQtWidget.h"

#include "editor/edit/Cursor.h"
#include "editor/view/Graphics.h"
#include "editor/view/Pile.h"
#include "editor/view/ScenePage.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "gfx/Canvas.h"

#include "ui/StyleSheets.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double minZoom = 0.1;
constexpr double maxZoom = 5.0;
// A menu request is dropped when it comes less than this after the last one that counted.
constexpr qint64 contextMenuThrottleMs = 100;
// How long context menu events and mouse input stay shut out around a popup menu.
constexpr qint64 afterMenuBlockMs = 400;
// How long a key left to the input method counts as composing when no input-method event follows.
constexpr int inputMethodKeyWindowMs = 300;
constexpr int wheelStepPx = 5;

const char *const scrollBarSheet =
    "QScrollBar:horizontal { border: none; background: #edf0fa; height: 11px; margin: 0; }"
    "QScrollBar::handle:horizontal { background: rgba(0,0,0,0.28); border-radius: 5px; min-width: 28px; }"
    "QScrollBar::handle:horizontal:hover { background: rgba(0,0,0,0.42); }"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; height: 0; }"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: #edf0fa; }"
    "QScrollBar:vertical { border: none; background: #edf0fa; width: 11px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(0,0,0,0.28); border-radius: 5px; min-height: 28px; }"
    "QScrollBar::handle:vertical:hover { background: rgba(0,0,0,0.42); }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { width: 0; height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: #edf0fa; }";

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Nearest integer, halves away from zero, kept inside the 32-bit range.
int nint(double v)
{
    // NaN and infinity become 0, since casting them to int is undefined.
    if (!std::isfinite(v))
        return 0;
    const double r = std::round(v);
    // Clamped before the cast, which is undefined for a double outside the int range.
    return int(std::clamp(r, double(INT_MIN), double(INT_MAX)));
}

// The scene's modifier code: 1 for Shift plus 2 for Ctrl.
int sceneModifiers(Qt::KeyboardModifiers m)
{
    // Shift and Ctrl together give 3; other modifiers are left out.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0);
}

bool ctrlOnly(const QKeyEvent *e)
{
    // The keypad flag is masked out so that Ctrl with a number pad key still counts. Shift or Alt
    // beside Ctrl makes this false.
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool ctrlShiftOnly(const QKeyEvent *e)
{
    return (e->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier);
}

// Escape, Return and the like carry control characters as their text; they are never typed.
bool isTypedText(const QString &text)
{
    if (text.isEmpty())
        return false;
    // One control character rejects the whole string; Return's "\r" is such a case.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Text the user types: UTF-16 as it stands, hyphen-minus drawn as the minus sign.
std::u16string typedText(const QString &text)
{
    // One unit in, one unit out, so surrogate pairs come through unbroken.
    std::u16string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text)
        out.push_back(c == QLatin1Char('-') ? char16_t(0x2212) : char16_t(c.unicode()));
    return out;
}

bool inputAllowed(const TypesetScene &s)
{
    // A scene without a filter is ruled by inputEnabled alone.
    return s.inputEnabled && (!s.inputFilter || s.inputFilter(s));
}

// The Text of the cursor's active end and the caret index in it.
std::shared_ptr<Text> activeText(const TypesetScene &s, int &index)
{
    UI::Cursor *cursor = s.cursor();
    if (!cursor)
        return {};
    // Without a cursor index keeps the caller's value. With one it is set even if the Text has
    // gone, so test the returned pointer first.
    const TextCursor active = cursor->activePosition();
    index = int(active.position);
    return active.text.lock();
}

// Delete: the selection when there is one, otherwise the item after the
// caret; nothing at the end of the document.
void deleteForward(UI::Cursor &cursor)
{
    if (cursor.hasSelection()) {
        cursor.deleteBackward();
        return;
    }
    // Steps over the next item and deletes back across it. In "ab" with the caret at 1, it moves
    // to 2 and then removes the b.
    const TextCursor before = cursor.activePosition();
    cursor.moveRight();
    const TextCursor after = cursor.activePosition();
    // A caret that did not move is at the end of the document; going on would delete the item
    // before it.
    if (after.text.lock() == before.text.lock() && after.position == before.position)
        return;
    cursor.deleteBackward();
}

} // namespace

TypesetSceneQtWidget::TypesetSceneQtWidget(std::shared_ptr<TypesetScene> scenePtr, QWidget *parent)
    : CairoGLWidget(parent), scene(scenePtr)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAttribute(Qt::WA_MouseTracking, false);
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);

    // The timer and both bars are children of the widget and are deleted with it.
    caretTimer = new QTimer(this);
    caretTimer->setInterval(caretBlinkMs);
    connect(caretTimer, &QTimer::timeout, this, &TypesetSceneQtWidget::toggleCaret);

    horizontalBar = new QScrollBar(Qt::Horizontal, this);
    verticalBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : {horizontalBar, verticalBar}) {
        // A click on a bar must not take the focus, or focusOutEvent would stop the caret.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setStyleSheet(QString::fromLatin1(scrollBarSheet));
        bar->hide();
        bar->raise();
    }
    connect(horizontalBar, &QScrollBar::valueChanged, this, [this](int value) {
        // Set while updateScrollBars writes to the bars; only changes made by the user should move
        // the page.
        if (scrollBarsSyncing)
            return;
        scrollX = value;
        // clampScroll also writes the bar values back, so offset and bar agree before the repaint.
        clampScroll();
        repaintNow();
    });
    connect(verticalBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (scrollBarsSyncing)
            return;
        scrollY = value;
        clampScroll();
        repaintNow();
    });
}

TypesetSceneQtWidget::~TypesetSceneQtWidget()
{
    // Comes before the reset because it still needs the scene: the scene may outlive the widget,
    // and its caret should be left hidden.
    stopCaretBlink();
    scene.reset();
}

void TypesetSceneQtWidget::repaintNow()
{
    // Only asks for a frame; painting happens later in paintCanvas, so several calls in a row are
    // harmless.
    scheduleFrame();
}

// Empty both when the scene has gone and when it refuses input, so callers treat the two alike.
std::shared_ptr<TypesetScene> TypesetSceneQtWidget::gatedScene() const
{
    std::shared_ptr<TypesetScene> s = scene.lock();
    if (!s || !inputAllowed(*s))
        return {};
    return s;
}

// ---- public operations ----

void TypesetSceneQtWidget::setZoom(double factor)
{
    // clamp would let NaN through, and every later size and position would become NaN.
    if (!std::isfinite(factor))
        return;
    // The qualified name reaches the base class's value, which the zoom() accessor hides. A factor
    // of 0.02 becomes 0.1.
    CairoGLWidget::zoom = std::clamp(factor, minZoom, maxZoom);
    updateSceneSize();
    updateScrollBars();
    repaintNow();
}

void TypesetSceneQtWidget::refresh()
{
    updateSceneSize();
    updateScrollBars();
    repaintNow();
}

bool TypesetSceneQtWidget::isInputMethodComposing() const
{
    // Composing means a key was just left to the input method, unfinished text stands in the
    // document, or the method's panel is visible.
    if (inputMethodKeyPending || preeditStart >= 0)
        return true;
    QInputMethod *im = QGuiApplication::inputMethod();
    return im && im->isVisible();
}

void TypesetSceneQtWidget::startCaretBlink()
{
    // Starting a running timer would begin its interval again, and frequent calls would keep
    // putting off the next blink.
    if (!caretTimer->isActive())
        caretTimer->start();
    repaintNow();
}

void TypesetSceneQtWidget::stopCaretBlink()
{
    caretTimer->stop();
    if (std::shared_ptr<TypesetScene> s = scene.lock()) {
        // Clearing the flag alone is not enough: the Text is laid out again to take the change in,
        // as toggleCaret does.
        if (s->caretText) {
            s->caretText->caretVisible = false;
            s->caretText->relayout();
        }
    }
    repaintNow();
}

void TypesetSceneQtWidget::toggleCaret()
{
    std::shared_ptr<TypesetScene> s = scene.lock();
    // No caret Text is normal between selections and edits; the timer just runs on.
    if (!s || !s->caretText)
        return;
    s->caretText->caretVisible = !s->caretText->caretVisible;
    s->caretText->relayout();
    repaintNow();
}

void TypesetSceneQtWidget::execContextMenu(QMenu *menu, const QPoint &globalPos)
{
    if (!menu)
        return;
    // Set before exec, which runs its own event loop and returns only when the menu closes. max
    // keeps a later deadline from being shortened.
    contextMenuBlockedUntil = std::max(contextMenuBlockedUntil, nowMs() + afterMenuBlockMs);
    stylePopupMenu(menu);
    menu->exec(globalPos);
    // Takes the time anew after the menu has closed, so the click that closed it does not also
    // move the caret.
    mouseBlockedUntil = std::max(mouseBlockedUntil, nowMs() + afterMenuBlockMs);
    // The chosen entry may have changed the page's size.
    updateSceneSize();
    updateScrollBars();
    repaintNow();
}

// ---- geometry ----

void TypesetSceneQtWidget::updateSceneSize()
{
    std::shared_ptr<TypesetScene> s = scene.lock();
    if (!s) {
        sceneSize = QSizeF(0, 0);
        return;
    }
    // Before the scene has its root pile there is no page to measure, and size 0 also hides both
    // bars.
    if (!s->rootPile) {
        sceneSize = QSizeF(0, 0);
        return;
    }
    const auto [pageWidth, pageHeight] = pageSize(*s);
    // Page units times zoom gives pixels: a page 400 wide at zoom 1.5 takes 600.
    sceneSize = QSizeF(pageWidth * zoomFactor(), pageHeight * zoomFactor());
}

// The greatest horizontal offset in pixels. The extra 2 * zoom leaves room for the caret's width
// at the right edge: a page of 1000 in a widget of 600 without a vertical bar gives 402 at zoom 1.
// Depends on whether the bar shows, so bar visibility has to be settled first.
double TypesetSceneQtWidget::maxScrollX() const
{
    const double v = verticalBar && verticalBar->isVisible() ? scrollBarThickness : 0;
    return std::max(0.0, sceneSize.width() - (std::max(width(), 1) - v - 2 * zoomFactor()));
}

double TypesetSceneQtWidget::maxScrollY() const
{
    const double h = horizontalBar && horizontalBar->isVisible() ? scrollBarThickness : 0;
    // A page lower than the widget would give a negative value, so 0 is the floor.
    return std::max(0.0, sceneSize.height() - (std::max(height(), 1) - h));
}

void TypesetSceneQtWidget::updateScrollBars()
{
    if (!horizontalBar || !verticalBar)
        return;
    updateSceneSize();
    const int W = std::max(width(), 1);
    const int H = std::max(height(), 1);
    // Each bar takes room from the other's direction. A page taller than the widget is assumed to
    // have a vertical bar when the width is tested, and the vertical test then uses the height
    // that the horizontal bar leaves. With bar thickness t, a page of W - t + 1 by H + 1 gets
    // both.
    const bool horizontalNeeded =
        sceneSize.width() > W - (sceneSize.height() > H ? scrollBarThickness : 0);
    const int H2 = H - (horizontalNeeded ? scrollBarThickness : 0);
    const bool verticalNeeded = sceneSize.height() > H2;
    horizontalBar->setVisible(horizontalNeeded);
    verticalBar->setVisible(verticalNeeded);
    const int b = verticalNeeded ? scrollBarThickness : 0;
    // The bars stop short of the corner where they would overlap. An unneeded bar gets thickness
    // 0.
    horizontalBar->setGeometry(0, H2, W - b, horizontalNeeded ? scrollBarThickness : 0);
    verticalBar->setGeometry(W - b, 0, b, H2);

    // setRange and setValue may emit valueChanged, whose handler calls clampScroll and so this
    // function again. The flag and the blocked signals cut that loop; the earlier blocking state
    // is put back at the end.
    scrollBarsSyncing = true;
    const bool hBlocked = horizontalBar->blockSignals(true);
    const bool vBlocked = verticalBar->blockSignals(true);
    const double mx = maxScrollX();
    if (horizontalNeeded && mx > 0) {
        // A page step is what the widget shows at once: width 600 at zoom 1.5 without a vertical
        // bar gives 600 - 3 = 597, and a single step of 59.
        const int page = std::max(1, W - (int(std::trunc(2 * zoomFactor())) + b));
        horizontalBar->setRange(0, nint(mx));
        horizontalBar->setPageStep(page);
        horizontalBar->setSingleStep(std::max(1, page / 10));
        // Only the bar gets the limited value; scrollX itself is changed by clampScroll.
        horizontalBar->setValue(nint(std::clamp(scrollX, 0.0, mx)));
    }
    const double my = maxScrollY();
    if (verticalNeeded && my > 0) {
        const int page = std::max(1, H2);
        verticalBar->setRange(0, nint(my));
        verticalBar->setPageStep(page);
        verticalBar->setSingleStep(std::max(1, page / 10));
        verticalBar->setValue(nint(std::clamp(scrollY, 0.0, my)));
    }
    horizontalBar->blockSignals(hBlocked);
    verticalBar->blockSignals(vBlocked);
    scrollBarsSyncing = false;
}

void TypesetSceneQtWidget::clampScroll()
{
    updateSceneSize();
    // Comes first because maxScrollX and maxScrollY read which bars are visible. The second call
    // below passes the limited offsets on to the bars.
    updateScrollBars();
    scrollX = std::min(std::max(scrollX, 0.0), maxScrollX());
    scrollY = std::min(std::max(scrollY, 0.0), maxScrollY());
    updateScrollBars();
}

void TypesetSceneQtWidget::showEvent(QShowEvent *event)
{
    CairoGLWidget::showEvent(event);
    // Child widgets count as visible only once their parent shows, so the limits worked out before
    // that may differ.
    refreshAfterGeometryChange();
}

void TypesetSceneQtWidget::resizeEvent(QResizeEvent *event)
{
    CairoGLWidget::resizeEvent(event);
    refreshAfterGeometryChange();
}

void TypesetSceneQtWidget::refreshAfterGeometryChange()
{
    clampScroll();
    updateSceneSize();
    updateScrollBars();
    repaintNow();
}

double TypesetSceneQtWidget::margin() const
{
    // With the scene gone the margin is 0, which keeps the callers' arithmetic valid.
    std::shared_ptr<TypesetScene> s = scene.lock();
    return s ? pageMargin(*s) : 0.0;
}

QPointF TypesetSceneQtWidget::scenePoint(const QPointF &p) const
{
    // Undoes scroll, zoom and margin in that order. With scrollX 30, zoom 2 and margin 10, widget
    // x 70 becomes (30 + 70) / 2 - 10 = 40. textRect goes the other way, so change both together.
    const double m = margin();
    return QPointF((scrollX + p.x()) / zoomFactor() - m, (scrollY + p.y()) / zoomFactor() - m);
}

// ---- painting ----

void TypesetSceneQtWidget::paintCanvas(gfx::Canvas *canvas)
{
    // Opaque white comes first, so the widget shows a blank page when the scene has gone or
    // refuses input.
    canvas->clear(0xFFFFFFFFu);
    if (std::shared_ptr<TypesetScene> s = gatedScene())
        drawPage(*s, *makeGraphicsForCairo(canvas), true);
}

// ---- cursor and selection ----

void TypesetSceneQtWidget::onCursorSelectionChanged()
{
    // The change may come from an edit, so size and bar visibility are renewed before the visible
    // area is measured below.
    updateSceneSize();
    updateScrollBars();
    if (std::shared_ptr<TypesetScene> s = scene.lock()) {
        const double z = zoomFactor();
        const double m = margin();
        int index = 0;
        if (std::shared_ptr<Text> text = activeText(*s, index)) {
            // The caret in page pixels; scrolling to it shows the margin beside it too.
            const double caretX = (m + text->origin().first + s->cursor()->activePosition().caretX()) * z;
            // The visible width less the caret's own. At width 600, zoom 1 and without a vertical
            // bar this is 598; a caret at 700 with margin 10 then sets scrollX to 700 + 10 - 598 =
            // 112.
            const double L = std::max(width(), 1) - (verticalBar->isVisible() ? scrollBarThickness : 0) - 2 * z;
            if (caretX - scrollX > L)
                scrollX = caretX + m * z - L;
            else if (caretX - scrollX < 0)
                scrollX = caretX - m * z;
        }
        if (s->cursor()) {
            const Rect extent = s->caretExtent();
            const double top = extent.y;  // the margin above the caret
            // Twice the margin, because extent.y does not include the page's top margin: one is
            // for that, the other is the space below the caret.
            const double bottom = extent.y + extent.height + 2 * m;  // and below it
            const double V = std::max(height(), 1) - (horizontalBar->isVisible() ? scrollBarThickness : 0);
            if (bottom * z - scrollY > V)
                scrollY = bottom * z - V;
            else if (top * z - scrollY < 0)
                scrollY = top * z;
        }
    }
    // Also needed when neither branch scrolled: after a deletion the page may be shorter than the
    // old offset.
    clampScroll();
    updateScrollBars();
    // Has the input method ask again for the caret rectangle, which moves with both caret and
    // scroll.
    updateMicroFocus();
    repaintNow();
    // Sent last, so that listeners find the scroll position already settled.
    emit cursorSelectionChanged();
}

void TypesetSceneQtWidget::focusInEvent(QFocusEvent *event)
{
    CairoGLWidget::focusInEvent(event);
    if (std::shared_ptr<TypesetScene> s = scene.lock()) {
        // Shows the caret at once; otherwise it would stay hidden until the first tick of the
        // timer.
        if (s->caretText)
            s->caretText->caretVisible = true;
        if (!caretTimer->isActive())
            caretTimer->start();
    }
    repaintNow();
}

void TypesetSceneQtWidget::focusOutEvent(QFocusEvent *event)
{
    std::shared_ptr<TypesetScene> s = scene.lock();
    if (s) {
        QInputMethod *im = QGuiApplication::inputMethod();
        if (preeditStart < 0 && !(im && im->isVisible()))
            clearPreedit();
    }
    // Hides the caret as well as stopping the timer, so a widget without focus shows none.
    stopCaretBlink();
    CairoGLWidget::focusOutEvent(event);
    repaintNow();
}

// ---- keyboard ----

void TypesetSceneQtWidget::postKeyRefresh()
{
    // Run after a handled key: the input method learns the new caret place, then size and bars
    // follow the edited text.
    updateMicroFocus();
    updateSceneSize();
    updateScrollBars();
    repaintNow();
}

bool TypesetSceneQtWidget::event(QEvent *event)
{
    // Taken here and not in keyPressEvent because QWidget::event uses Tab and Backtab to move the
    // focus before keyPressEvent would see them.
    if (event->type() == QEvent::KeyPress) {
        if (runShortcutChain(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return CairoGLWidget::event(event);
}

bool TypesetSceneQtWidget::runShortcutChain(QKeyEvent *event)
{
    std::shared_ptr<TypesetScene> s = gatedScene();
    if (!s)
        return false;
    const int key = event->key();

    // First in the chain: while a matrix command is armed, the next key that is not a modifier
    // belongs to it, even an arrow.
    if (handleMatrixCommand(*s, event))
        return true;
    if (handleNavigation(*s, event))
        return true;

    if (key == Qt::Key_Z && (ctrlOnly(event) || ctrlShiftOnly(event))) {
        // Pre-edit text is unknown to the undo history, so it has to be out of the document before
        // a command is undone or redone.
        clearPreedit();
        const bool redo = ctrlShiftOnly(event);
        CommandStack &stack = s->commandStack();
        // With nothing to undo or redo the key is still taken and goes no further.
        if (redo ? stack.canRedo() : stack.canUndo()) {
            if (redo)
                stack.redo();
            else
                stack.undo();
            s->syncSelection();
        }
        postKeyRefresh();
        event->accept();
        return true;
    }
    if (ctrlOnly(event) && (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_K)) {
        clearPreedit();
        if (UI::Cursor *cursor = s->cursor()) {
            if (key == Qt::Key_C) {
                s->copy();
            } else if (key == Qt::Key_X) {
                s->cut();
            } else if (key == Qt::Key_V) {
                s->paste();
            } else {
                // Ctrl+K, the one key left of the four.
                cursor->deleteToItemStart();
                s->syncSelection();
            }
        }
        postKeyRefresh();
        event->accept();
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // The key is taken with or without a selection; only a caret moves.
        clearPreedit();
        if (UI::Cursor *cursor = s->cursor(); cursor && !cursor->hasSelection()) {
            // Shift+Tab may arrive as Backtab or as Tab with the Shift flag; both go back.
            if (key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier))
                cursor->previousSlot();
            else
                cursor->nextSlot();
            s->syncSelection();
        }
        postKeyRefresh();
        event->accept();
        return true;
    }
    return false;
}

// Ctrl+M inside a matrix arms one command letter: A/B insert a row above or
// below, L/R a column left or right, D deletes the row, Shift+D the column.
bool TypesetSceneQtWidget::handleMatrixCommand(TypesetScene &s, QKeyEvent *event)
{
    const int key = event->key();
    if (matrixCommandArmed) {
        // A modifier pressed on its way to the letter (Shift for Shift+D)
        // neither fires nor disarms.
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
            || key == Qt::Key_AltGr)
            return false;
        // Disarmed before the key is looked at, so any key ends the command, and an unknown letter
        // is taken without effect.
        matrixCommandArmed = false;
        // Asked again because the caret may have left the matrix, by a mouse click for instance,
        // since Ctrl+M.
        if (s.enclosingMatrix().first) {
            QChar letter;
            // The key code comes before the text because with Ctrl still held the text may be a
            // control character. Key_D lies 3 after Key_A and gives 'D'; the text serves keyboards
            // whose key codes are not Latin letters.
            if (key >= Qt::Key_A && key <= Qt::Key_Z)
                letter = QChar(u'A' + (key - Qt::Key_A));
            else if (!event->text().isEmpty())
                letter = event->text().at(0).toUpper();
            const bool shift = event->modifiers() & Qt::ShiftModifier;
            if (letter == u'A')
                s.insertMatrixRowAbove();
            else if (letter == u'B')
                s.insertMatrixRowBelow();
            else if (letter == u'L')
                s.insertMatrixColumnLeft();
            else if (letter == u'R')
                s.insertMatrixColumnRight();
            else if (letter == u'D' && !shift && s.canDeleteMatrixRow())
                s.deleteMatrixRow();
            else if (letter == u'D' && shift && s.canDeleteMatrixColumn())
                s.deleteMatrixColumn();
            s.syncSelection();
        }
        postKeyRefresh();
        event->accept();
        return true;
    }
    if (key == Qt::Key_M && ctrlOnly(event)) {
        // Outside a matrix Ctrl+M is still taken but arms nothing, so the next letter is typed as
        // usual.
        matrixCommandArmed = s.enclosingMatrix().first != nullptr;
        postKeyRefresh();
        event->accept();
        return true;
    }
    return false;
}

bool TypesetSceneQtWidget::handleNavigation(TypesetScene &s, QKeyEvent *event)
{
    UI::Cursor *cursor = s.cursor();
    if (!cursor)
        return false;
    // True for Ctrl without Shift, so Ctrl+Shift+Home falls to moveToLineStart with extension, not
    // to the document start.
    const bool ctrl = ctrlOnly(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Home:
        if (ctrl)
            cursor->moveToDocumentStart();
        else
            cursor->moveToLineStart(shift);
        break;
    case Qt::Key_End:
        if (ctrl)
            cursor->moveToDocumentEnd();
        else
            cursor->moveToLineEnd(shift);
        break;
    case Qt::Key_Left:
        if (shift)
            cursor->extendLeft();
        else
            cursor->moveLeft();
        break;
    case Qt::Key_Right:
        if (shift)
            cursor->extendRight();
        else
            cursor->moveRight();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Ctrl with Up or Down acts like Ctrl+Home and Ctrl+End.
        if (ctrl) {
            if (event->key() == Qt::Key_Up)
                cursor->moveToDocumentStart();
            else
                cursor->moveToDocumentEnd();
        } else if (event->key() == Qt::Key_Up) {
            cursor->moveUp(shift);
        } else {
            cursor->moveDown(shift);
        }
        break;
    // Nothing has been changed at this point, so the key can go on to the rest of the chain.
    default:
        return false;
    }
    clearPreedit();
    s.syncSelection();
    postKeyRefresh();
    event->accept();
    return true;
}

void TypesetSceneQtWidget::keyPressEvent(QKeyEvent *event)
{
    std::shared_ptr<TypesetScene> s = gatedScene();
    // Ignored, not accepted, so that a parent widget may still use the key.
    if (!s) {
        event->ignore();
        return;
    }
    UI::Cursor *cursor = s->cursor();
    // Tested before the composition check, so select all works while an input method is active.
    // Other modifiers beside Ctrl do not matter here.
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        clearPreedit();
        if (cursor)
            s->selectAll();
        postKeyRefresh();
        event->accept();
        return;
    }
    // Keys that belong to an input-method composition wait for its events.
    QInputMethod *im = QGuiApplication::inputMethod();
    bool composing = preeditStart >= 0;
    // Keys without text, such as Delete, and keys with Ctrl are not held back here; only
    // unfinished pre-edit text holds those.
    if (!composing && !event->text().isEmpty() && !(event->modifiers() & Qt::ControlModifier) && im) {
        if (im->isVisible()) {
            composing = true;
        } else {
            const QString t = event->text();
            // An input method may not show its panel until the first letter has reached it. With a
            // Chinese locale an "n" is therefore left to it, while a "1" is typed directly.
            const bool asciiLetter = t.size() == 1 && t[0].unicode() < 128 && t[0].isLetter();
            const QLocale::Language lang = im->locale().language();
            composing = asciiLetter
                && (lang == QLocale::Chinese || lang == QLocale::Japanese || lang == QLocale::Korean
                    || lang == QLocale::Vietnamese);
        }
    }
    if (composing) {
        // The key is accepted but inserts nothing; the text is expected through inputMethodEvent,
        // which clears the flag. The timer clears it when no event comes.
        inputMethodKeyPending = true;
        QTimer::singleShot(inputMethodKeyWindowMs, this, [this] { inputMethodKeyPending = false; });
        updateMicroFocus();
        event->accept();
        return;
    }

    switch (event->key()) {
    case Qt::Key_Delete:
        if (cursor) {
            deleteForward(*cursor);
            s->syncSelection();
        }
        break;
    case Qt::Key_Backspace:
        if (cursor) {
            cursor->deleteBackward();
            s->syncSelection();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cursor) {
            cursor->insertLineBreak();
            s->syncSelection();
        }
        break;
    default:
        // Ctrl combinations can carry text too and must not end up in the document.
        if (isTypedText(event->text()) && !(event->modifiers() & Qt::ControlModifier))
            commitText(event->text());
        break;
    }
    postKeyRefresh();
    // Accepted whether or not it changed anything, so a parent widget does not act on keys pressed
    // in the editor.
    event->accept();
}

void TypesetSceneQtWidget::commitText(const QString &text)
{
    if (text.isEmpty())
        return;
    // Takes the scene without the gate: keyPressEvent and inputMethodEvent have already passed it
    // when they call this.
    std::shared_ptr<TypesetScene> s = scene.lock();
    if (!s || !s->cursor())
        return;
    // Goes through the cursor, unlike pre-edit text, which is put into the Text directly.
    s->cursor()->insertString(typedText(text));
    s->syncSelection();
}

// ---- input method ----

void TypesetSceneQtWidget::clearPreedit()
{
    if (preeditStart >= 0) {
        std::shared_ptr<TypesetScene> s = scene.lock();
        int index = 0;
        // Uses the Text that holds the active end now; preeditStart does not record which Text it
        // came from.
        if (std::shared_ptr<Text> text = s ? activeText(*s, index) : nullptr) {
            // The pre-edit never enters the undo history: it is edited on the Text directly.
            TextCursor range(text);
            // The range runs from start to start plus length: 3 and 2 select 3 to 5, and the caret
            // goes where the removal leaves it.
            range.anchor = uint32_t(preeditStart);
            range.position = uint32_t(preeditStart + preeditLength);
            range.removeSelectedText();
            s->cursor()->setPosition(range);
            s->syncSelection();
        }
    }
    // Reset even when no Text was found, so that old indexes are not applied later. -1 means no
    // pre-edit.
    preeditStart = -1;
    preeditLength = 0;
}

void TypesetSceneQtWidget::setPreedit(const QString &text)
{
    // Leaves an existing pre-edit alone; taking it out is up to inputMethodEvent.
    if (text.isEmpty())
        return;
    // Each event brings the whole pre-edit anew, so the old one goes first and the new one starts
    // at the same place.
    clearPreedit();
    std::shared_ptr<TypesetScene> s = scene.lock();
    int index = 0;
    std::shared_ptr<Text> caretText = s ? activeText(*s, index) : nullptr;
    if (!caretText)
        return;
    TextCursor edit = s->cursor()->activePosition();
    // Drops the selection from this copy, so the text goes in at the caret.
    edit.anchor = edit.position;
    const uint32_t start = edit.position;
    edit.insertText(text.toStdU16String());
    const uint32_t end = edit.position;
    // The anchor goes back to mark the new text, then forward so that no selection remains. "ni"
    // put in at 4 is marked from 4 to 6 and leaves the caret at 6, with start 4 and length 2.
    edit.anchor = start;
    edit.markSelection(1);
    edit.anchor = end;
    s->cursor()->setPosition(edit);
    s->syncSelection();
    preeditStart = int(start);
    preeditLength = int(end - start);
}

void TypesetSceneQtWidget::inputMethodEvent(QInputMethodEvent *event)
{
    // The answer to the held-back key has come, whatever it holds.
    inputMethodKeyPending = false;
    if (!gatedScene()) {
        event->ignore();
        return;
    }
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    // One event can carry both strings. The committed text replaces the old pre-edit, and the new
    // pre-edit then starts after it.
    if (!commit.isEmpty()) {
        clearPreedit();
        commitText(commit);
    }
    // When both strings are empty the composition was cancelled, and what stands of it is removed.
    if (!preedit.isEmpty())
        setPreedit(preedit);
    else if (commit.isEmpty() && preeditStart >= 0)
        clearPreedit();
    updateMicroFocus();
    updateSceneSize();
    updateScrollBars();
    repaintNow();
    event->accept();
}

// The widget rectangle of a range in the active Text, from its top to its bottom. A negative start
// stands for the caret; an empty rectangle comes back when there is no Text.
QRect TypesetSceneQtWidget::textRect(int startIndex, int endIndex) const
{
    std::shared_ptr<TypesetScene> s = scene.lock();
    int caretIndex = 0;
    std::shared_ptr<Text> text = s ? activeText(*s, caretIndex) : nullptr;
    if (!text)
        return {};
    const double z = zoomFactor();
    const auto [ox, oy] = text->origin();
    const double xStart = text->xAfter(0, startIndex < 0 ? caretIndex : startIndex);
    double w = 2 * z;
    // Never narrower than the caret, so an empty range still gives the input method a rectangle:
    // at zoom 2 that is 4 pixels.
    if (startIndex >= 0)
        w = std::max((text->xAfter(0, endIndex) - xStart) * z, 2 * z);
    const double m = margin();
    return QRectF((m + ox + xStart) * z - scrollX, (m + oy) * z - scrollY, w, (text->ascent + text->descent) * z)
        .toRect();
}

QRect TypesetSceneQtWidget::caretRect() const
{
    return textRect(-1, -1);
}

QRect TypesetSceneQtWidget::preeditRect() const
{
    // Without a pre-edit the caret stands in for it.
    if (preeditStart < 0)
        return caretRect();
    return textRect(preeditStart, preeditStart + preeditLength);
}

QVariant TypesetSceneQtWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        // Off while the scene refuses input, so no composition starts that inputMethodEvent would
        // have to ignore.
        return hasFocus() && bool(gatedScene());
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImHints:
        return 0;
    case Qt::ImAnchorRectangle:
        return preeditRect();
    default:
        return CairoGLWidget::inputMethodQuery(query);
    }
}

// ---- mouse and wheel ----

void TypesetSceneQtWidget::mousePressEvent(QMouseEvent *event)
{
    std::shared_ptr<TypesetScene> s = gatedScene();
    if (!s) {
        event->ignore();
        return;
    }
    // Accepted before the time check, so a press that comes too soon after a menu is swallowed and
    // not passed to the parent.
    event->accept();
    if (nowMs() < mouseBlockedUntil)
        return;
    if (event->button() == Qt::RightButton) {
        const QPointF g = event->globalPosition();
        requestContextMenu(event->position().toPoint(), QPoint(nint(g.x()), nint(g.y())));
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        if (s->cursor()) {
            // Goes first, so the click is tested against the text without the pre-edit.
            clearPreedit();
            const QPointF p = scenePoint(event->position());
            const QPointF g = event->globalPosition();
            const int modifiers = sceneModifiers(event->modifiers());
            // Shift extends the selection as a drag does.
            if (modifiers & 1)
                s->mouseMove({p.x(), p.y()}, {g.x(), g.y()}, 0, modifiers);
            else
                s->mousePress({p.x(), p.y()}, {g.x(), g.y()}, 0, modifiers);
            updateMicroFocus();
        }
    }
    repaintNow();
}

void TypesetSceneQtWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    std::shared_ptr<TypesetScene> s = gatedScene();
    // Qt sends the second press of a double click as this event alone, so one that cannot select a
    // word is handled as a plain press.
    if (!s || event->button() != Qt::LeftButton || nowMs() < mouseBlockedUntil) {
        mousePressEvent(event);
        return;
    }
    event->accept();
    if (UI::Cursor *cursor = s->cursor()) {
        clearPreedit();
        const QPointF p = scenePoint(event->position());
        cursor->selectWordAtPoint(p.x(), p.y());
        s->syncSelection();
    }
    repaintNow();
}

void TypesetSceneQtWidget::mouseMoveEvent(QMouseEvent *event)
{
    // buttons() holds what is down during the move, so this passes only while the left button is
    // dragged.
    if (nowMs() < mouseBlockedUntil || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    std::shared_ptr<TypesetScene> s = gatedScene();
    if (!s) {
        event->ignore();
        return;
    }
    if (s->cursor()) {
        const QPointF p = scenePoint(event->position());
        const QPointF g = event->globalPosition();
        s->mouseMove({p.x(), p.y()}, {g.x(), g.y()}, 0, sceneModifiers(event->modifiers()));
    }
    repaintNow();
    event->accept();
}

void TypesetSceneQtWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (nowMs() < mouseBlockedUntil) {
        event->accept();
        return;
    }
    event->ignore();
}

void TypesetSceneQtWidget::requestContextMenu(const QPoint &pos, const QPoint &globalPos)
{
    const qint64 now = nowMs();
    // With a request at 1000 ms, one at 1060 is dropped and one at 1100 passes.
    if (now - lastContextMenuRequest < contextMenuThrottleMs)
        return;
    // Set before the scene is checked, so a refused request counts for the interval too.
    lastContextMenuRequest = now;
    std::shared_ptr<TypesetScene> s = gatedScene();
    if (!s)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPointF p = scenePoint(pos);
    // Button 1 is the right one; the left press passes 0.
    s->mousePress({p.x(), p.y()}, {double(globalPos.x()), double(globalPos.y())}, 1,
                  sceneModifiers(QGuiApplication::keyboardModifiers()));
    repaintNow();
}

void TypesetSceneQtWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (nowMs() >= contextMenuBlockedUntil)
        requestContextMenu(event->pos(), event->globalPos());
    // Accepted even when blocked, so the parent does not open a menu of its own.
    event->accept();
}

void TypesetSceneQtWidget::wheelEvent(QWheelEvent *event)
{
    int dx = 0;
    int dy = 0;
    const QPoint pixels = event->pixelDelta();
    // Devices that report pixels are followed exactly; others report angles, 120 to a wheel notch.
    if (!pixels.isNull()) {
        dx = pixels.x();
        dy = pixels.y();
    } else {
        const QPoint angle = event->angleDelta();
        // Rounded to whole notches first: 240 makes 2 notches and 10 pixels, and less than half a
        // notch makes 0.
        dy = nint(double(nint(angle.y() / 120.0)) * wheelStepPx);
        dx = nint(double(nint(angle.x() / 120.0)) * wheelStepPx);
    }
    scrollX += dx;
    scrollY += dy;
    // The sums above may lie outside the page; this brings them back and moves the bars along.
    clampScroll();
    event->accept();
    repaintNow();
}

// ---- zoom access for the front end ----

void setTypesetSceneWidgetZoom(QObject *widget, double factor)
{
    // A null or different widget is left alone, so callers need not know its type.
    if (auto *w = qobject_cast<TypesetSceneQtWidget *>(widget))
        w->setZoom(factor);
}

double typesetSceneWidgetZoom(const QObject *widget)
{
    if (auto *w = qobject_cast<const TypesetSceneQtWidget *>(widget))
        return w->zoom();
    // Unscaled is the answer for any other widget or null.
    return 1.0;
}
