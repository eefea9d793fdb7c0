/*
 * Lays out template panels in one horizontal row, sizes itself to them and moves keyboard focus
 * across their buttons as if they were one control. showCategory and showItems empty the row, fill
 * it with panels or a label, and end in afterRebuild, which picks the entry button and resizes the
 * view. Clicks pass from the panels out through templateClicked. The member current links the
 * focus code: moveFocusTo sets it, focusInEvent enters the row at it, and focusNextPrevChild
 * carries Tab past the row.
 */
#include "templates/TemplateGroupListView.h"

#include "templates/LatexTemplateButton.h"
#include "templates/TemplateGroupPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>

TemplateGroupListView::TemplateGroupListView(QWidget *parent)
    : QWidget(parent)
    , row(new QHBoxLayout(this))
{
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);
    // A button that gets the focus, by Tab or by an arrow, scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The signal covers the whole application, so focus landing outside this view, or on no
        // widget, is dropped here.
        if (!now || !isAncestorOf(now))
            return;
        // The scroll area is looked up at each change, so the view may be placed in one after
        // construction. The innermost one found does the scrolling.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(now, 6, 0);
                break;
            }
        }
    });
}

QSize TemplateGroupListView::sizeHint() const
{
    // An empty row reports 0 by 0 whatever its margins, which applySizeHint takes as the sign to
    // collapse the view.
    if (row->count() == 0)
        return QSize(0, 0);
    int width = 0;
    int height = 0;
    int widgets = 0;
    for (int i = 0; i < row->count(); ++i) {
        QWidget *widget = row->itemAt(i)->widget();
        if (!widget)
            continue;
        // Polishing applies the style sheet first, so that the hint of a widget not shown yet
        // already counts its font and padding.
        widget->ensurePolished();
        const QSize hint = widget->sizeHint();
        // Spacing is added from the second widget on: hints 114 and 60 wide make 114 + 6 + 60 =
        // 180.
        width += hint.width() + (widgets > 0 ? row->spacing() : 0);
        height = qMax(height, hint.height());
        ++widgets;
    }
    const QMargins margins = row->contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize TemplateGroupListView::minimumSizeHint() const
{
    return sizeHint();
}

// Panels go at once: nothing may rebuild the view from inside one of its
// buttons' own events (a click only emits the snippet).
void TemplateGroupListView::clearPanels()
{
    // takeAt hands over the layout item, which does not own its widget, so both are deleted. The
    // QPointer current turns null when its button goes with a panel.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void TemplateGroupListView::addPanel(TemplateGroupPanel *panel)
{
    connect(panel, &TemplateGroupPanel::templateClicked, this, &TemplateGroupListView::templateClicked);
    row->addWidget(panel);
}

void TemplateGroupListView::showCategory(const LatexTemplateCategory *category)
{
    clearPanels();
    // A null category leaves the row empty, and afterRebuild then shrinks the view to nothing.
    if (category) {
        for (qint64 s = 0; s < category->sectionCount; ++s) {
            const LatexTemplateSection *section = category->sections[s];
            if (!section || section->count <= 0)
                continue;
            auto *panel = new TemplateGroupPanel(this);
            panel->setSection(section);
            addPanel(panel);
        }
    }
    afterRebuild();
}

void TemplateGroupListView::showItems(const QList<LatexTemplateItem> &items)
{
    clearPanels();
    if (!items.isEmpty()) {
        auto *panel = new TemplateGroupPanel(this);
        panel->setItems(items);
        addPanel(panel);
    } else {
        // An empty row would look like a palette that failed to load.
        auto *none = new QLabel(tr("No results"), this);
        none->setObjectName(QStringLiteral("templateNoResults"));
        none->setStyleSheet(QStringLiteral("color: #8e8e93; font-size: 13px; padding: 8px 12px;"));
        // The label is no panel, so panels() passes over it and the view takes no Tab focus while
        // it is shown.
        row->addWidget(none, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    afterRebuild();
}

// The view is the row's one Tab stop, in its own place in the focus chain
// (new buttons would join the chain at the window's end); it hands the focus
// on to its current button, the first one after a rebuild.
void TemplateGroupListView::afterRebuild()
{
    const QList<LatexTemplateButton *> all = buttons();
    for (LatexTemplateButton *button : all)
        button->setFocusPolicy(Qt::NoFocus);
    current = all.isEmpty() ? nullptr : all.first();
    // With buttons present the view accepts Tab but not click focus, so a mouse click leaves the
    // focus where it was.
    setFocusPolicy(all.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    applySizeHint();
    updateGeometry();
}

void TemplateGroupListView::applySizeHint()
{
    const QSize hint = sizeHint();
    if (hint.width() <= 0 || hint.height() <= 0) {
        // The minimum from the previous content has to go first, since resize cannot take the view
        // below it.
        setMinimumSize(0, 0);
        resize(0, 0);
        return;
    }
    setMinimumSize(hint);
    resize(hint);
}

QList<TemplateGroupPanel *> TemplateGroupListView::panels() const
{
    QList<TemplateGroupPanel *> list;
    for (int i = 0; i < row->count(); ++i) {
        if (auto *panel = qobject_cast<TemplateGroupPanel *>(row->itemAt(i)->widget()))
            list.append(panel);
    }
    return list;
}

QList<LatexTemplateButton *> TemplateGroupListView::buttons() const
{
    QList<LatexTemplateButton *> list;
    for (TemplateGroupPanel *panel : panels()) {
        // Two rows are as many as a panel's grid has; buttonAt gives null for a cell that is
        // missing, as in a shorter second row.
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < panel->columnCount(); ++c) {
                if (LatexTemplateButton *button = panel->buttonAt(r, c))
                    list.append(button);
            }
        }
    }
    return list;
}

bool TemplateGroupListView::focusFirstButton()
{
    const QList<LatexTemplateButton *> all = buttons();
    if (all.isEmpty())
        return false;
    moveFocusTo(all.first());
    return true;
}

// The focused button is the one Tab comes back to.
void TemplateGroupListView::moveFocusTo(LatexTemplateButton *button)
{
    current = button;
    button->setFocus(Qt::TabFocusReason);
}

void TemplateGroupListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The view keeps the focus itself only when there is no current button.
    if (current)
        current->setFocus(event->reason());
}

// Tab and Backtab from a button leave the row from the view's own place in
// the focus chain, where the buttons themselves are not.
bool TemplateGroupListView::focusNextPrevChild(bool next)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        return QWidget::focusNextPrevChild(next);
    // Walks the focus chain, which is a ring, from the view's own place until it comes back round
    // to the view.
    for (QWidget *w = next ? nextInFocusChain() : previousInFocusChain(); w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // Passes over the row's own descendants, which would trap Tab inside it, and widgets that
        // are in another window, disabled or hidden.
        if (isAncestorOf(w) || w->window() != window() || !w->isEnabled() || !w->isVisibleTo(window()))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// Finds the cell of the given button by searching the panels, then steps from it. Null means there
// is nowhere to go or the button is not in the row.
LatexTemplateButton *TemplateGroupListView::neighbour(LatexTemplateButton *from, int key) const
{
    const QList<TemplateGroupPanel *> all = panels();
    for (int p = 0; p < all.size(); ++p) {
        TemplateGroupPanel *panel = all[p];
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < panel->columnCount(); ++c) {
                if (panel->buttonAt(r, c) != from)
                    continue;
                // The last button of a row, or the first row's when this row is empty.
                auto lastInRow = [](TemplateGroupPanel *in, int wanted) {
                    for (int rr = wanted; rr >= 0; --rr) {
                        for (int cc = in->columnCount() - 1; cc >= 0; --cc) {
                            if (LatexTemplateButton *b = in->buttonAt(rr, cc))
                                return b;
                        }
                    }
                    return static_cast<LatexTemplateButton *>(nullptr);
                };
                switch (key) {
                case Qt::Key_Left:
                    // From the first column, Left goes to the end of the same row in the previous
                    // panel. If that panel has 5 buttons, 3 above 2, Left in the second row lands
                    // on its fifth.
                    if (c > 0)
                        return panel->buttonAt(r, c - 1);
                    return p > 0 ? lastInRow(all[p - 1], r) : nullptr;
                case Qt::Key_Right:
                    // One column past the end is a valid question: buttonAt answers null, and the
                    // move goes on to the next panel.
                    if (LatexTemplateButton *next = panel->buttonAt(r, c + 1))
                        return next;
                    if (p + 1 < all.size()) {
                        TemplateGroupPanel *next = all[p + 1];
                        // A panel with a single button has no second row, so a move along the
                        // second row enters it at the first.
                        return next->buttonAt(r, 0) ? next->buttonAt(r, 0) : next->buttonAt(0, 0);
                    }
                    return nullptr;
                case Qt::Key_Up:
                    return r > 0 ? panel->buttonAt(0, c) : nullptr;
                // With 5 buttons, Down from the third column finds no cell and goes to the fifth
                // button. In a panel with a single button, lastInRow falls back to the first row
                // and returns the button it started from.
                case Qt::Key_Down:
                    // The second row may be one shorter: its last button then.
                    return r == 0 ? (panel->buttonAt(1, c) ? panel->buttonAt(1, c) : lastInRow(panel, 1)) : nullptr;
                default:
                    return nullptr;
                }
            }
        }
    }
    return nullptr;
}

void TemplateGroupListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    auto *focused = qobject_cast<LatexTemplateButton *>(QApplication::focusWidget());
    if (focused && isAncestorOf(focused) && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        // The second test drops a move that ends where it began, as Down does in a panel with one
        // button.
        if (LatexTemplateButton *next = neighbour(focused, key); next && next != focused)
            moveFocusTo(next);
        // Arrows are used up even at the ends of the row, so that a parent such as a scroll area
        // does not act on them too.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
