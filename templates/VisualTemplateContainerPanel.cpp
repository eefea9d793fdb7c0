/*
 * Shows two rows of group buttons and a row of quick actions, and opens a shared pop-up with a
 * group's items while the pointer is over its button. A hover calls showGroupPopup, which places
 * the pop-up and fetches the group's page through groupPage. Leaving a button or the pop-up starts
 * hideTimer, and onHideTimeout then decides from the real pointer position whether to close.
 * Choosing an item or a quick action hides the pop-up first and then emits visualActionTriggered.
 */
#include "templates/VisualTemplateContainerPanel.h"

#include "ui/AssetIcons.h"
#include "ui/StyleSheets.h"
#include "templates/VisualTemplateGroupButton.h"
#include "templates/VisualTemplateGroupPanel.h"
#include "templates/VisualTemplateTables.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Groups 0 to 9 go in the first row, the remaining ones in the second.
constexpr int kGroupsInFirstRow = 10;
constexpr QSize kGroupButtonSize(65, 48);
constexpr QSize kQuickButtonSize(38, 42);
constexpr int kPopupGap = 4;
constexpr int kPopupRadius = 12;
// Time for the pointer to get from a button to the pop-up before the hide check runs.
constexpr int kHideDelayMs = 150;
// The page grid: 8 px margins, four 48 px columns 4 px apart.
constexpr int kPopupWidth = 8 + 4 * 48 + 3 * 4 + 8;
constexpr int kPopupRowHeight = 48 + 4;
// Counting a 4 px gap for each row is one too many, so 8 + 8 px of margins less 4 leaves 12. Two
// rows: 2 * 52 + 12 = 116.
constexpr int kPopupExtraHeight = 12;

QSize popupSizeFor(const VisualTemplateGroup &group)
{
    // An empty size tells showGroupPopup that there is nothing to show.
    if (group.count <= 0 || !group.items)
        return {0, 0};
    // Rounds up to whole rows of four: 5 items give 8 / 4 = 2 rows.
    const int rows = (group.count + 3) / 4;
    return {kPopupWidth, rows * kPopupRowHeight + kPopupExtraHeight};
}

// Adds just the leading stretch. The caller must add the closing one after its buttons, or the row
// sits at the right edge.
QHBoxLayout *centredRow(QVBoxLayout *parent, int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addStretch();
    parent->addLayout(row);
    return row;
}

} // namespace

VisualTemplateContainerPanel::VisualTemplateContainerPanel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setFixedHeight(216);
    setStyleSheet(QStringLiteral("VisualTemplateContainerPanel {"
                                 "  background-color: rgb(246, 248, 253);"
                                 "  border-radius: 15px;"
                                 "}"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    auto *first = centredRow(column, 8);
    buildGroupRow(first, 0, kGroupsInFirstRow);
    auto *second = centredRow(column, 8);
    buildGroupRow(second, kGroupsInFirstRow, visualTemplateGroupCount());

    auto *quickRow = centredRow(column, 4);
    const VisualTemplateGroup &quick = visualQuickTemplateGroup();
    for (int i = 0; i < quick.count; ++i) {
        const VisualTemplateItem &item = quick.items[i];
        auto *button = new VisualTemplateGroupButton(this);
        button->setIcon(visualGroupIcon(item.name, this));
        button->setIconSize(kQuickButtonSize);
        button->setFixedSize(kQuickButtonSize);
        const int action = item.action;
        connect(button, &QToolButton::clicked, this, [this, action] {
            hideGroupPopup();
            emit visualActionTriggered(action);
        });
        quickRow->addWidget(button);
    }
    quickRow->addStretch();

    // The pop-up is a tool window that never takes the focus, so the caret
    // stays in the editor while the pointer browses the groups.
    popup = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    popup->setObjectName(QStringLiteral("visualTemplateGroupPopup"));
    popup->setFrameShape(QFrame::NoFrame);
    popup->setAttribute(Qt::WA_StyledBackground);
    // Without this, showing the window could activate it and take the focus from the editor.
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setStyleSheet(QStringLiteral("QFrame#visualTemplateGroupPopup {"
                                        "  background-color: rgb(255, 255, 255);"
                                        "  border: none;"
                                        "  border-radius: %1px;"
                                        "}")
                             .arg(kPopupRadius));
    auto *popupLayout = new QVBoxLayout(popup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupStack = new QStackedWidget(popup);
    popupStack->setContentsMargins(0, 0, 0, 0);
    popupLayout->addWidget(popupStack);
    // Both the pop-up and the stack that fills it are watched, so entering either one cancels a
    // pending hide.
    popup->installEventFilter(this);
    popupStack->installEventFilter(this);

    hideTimer = new QTimer(this);
    hideTimer->setSingleShot(true);
    hideTimer->setInterval(kHideDelayMs);
    connect(hideTimer, &QTimer::timeout, this, &VisualTemplateContainerPanel::onHideTimeout);
}

VisualTemplateContainerPanel::~VisualTemplateContainerPanel() = default;

void VisualTemplateContainerPanel::buildGroupRow(QBoxLayout *row, int first, int end)
{
    for (int i = first; i < end; ++i) {
        const VisualTemplateGroup *group = visualTemplateGroupAt(i);
        if (!group)
            continue;
        auto *button = new VisualTemplateGroupButton(this);
        button->setIcon(visualTemplateIcon(group->name, this));
        button->setIconSize(kGroupButtonSize);
        button->setFixedSize(kGroupButtonSize);
        // The two lists are filled together and stay parallel: a skipped group leaves no entry in
        // either, so a button's position may differ from its group index.
        groupButtons.append(button);
        groupButtonIndexes.append(i);
        connect(button, &LatexTemplateButton::hoveredChanged, this, [this, i, button](bool hovered) {
            if (hovered)
                showGroupPopup(i, button);
            else
                hideTimer->start();
        });
        row->addWidget(button);
    }
    row->addStretch();
}

QPoint VisualTemplateContainerPanel::popupPosition(const QWidget *anchor, const QSize &size)
{
    QPoint target = anchor->mapToGlobal(QPoint(0, anchor->height() + kPopupGap));
    const QScreen *screen = anchor->screen();
    if (!screen)
        return target;
    // A tall group on a low screen would otherwise hang below the screen's
    // edge, and its lower items could not be reached.
    const QRect available = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a 220 px
    // pop-up starts at 1700 at most. The outer qMax comes last so that a pop-up larger than the
    // screen keeps its top left corner visible. The same holds for the height.
    target.setX(qMax(available.left(), qMin(target.x(), available.right() + 1 - size.width())));
    target.setY(qMax(available.top(), qMin(target.y(), available.bottom() + 1 - size.height())));
    return target;
}

void VisualTemplateContainerPanel::showGroupPopup(int groupIndex, QWidget *anchor)
{
    if (!popup || !popupStack || !anchor)
        return;
    // Cancels the hide that leaving the previous button has started, so the pop-up can pass from
    // group to group without closing.
    hideTimer->stop();
    popupAnchor = anchor;
    const VisualTemplateGroup *group = visualTemplateGroupAt(groupIndex);
    const QSize size = group ? popupSizeFor(*group) : QSize();
    const QPoint target = popupPosition(anchor, size);
    const int previousGroup = currentGroupIndex;
    // A hidden pop-up counts as moved, so the shortcut below is taken only when it is already on
    // screen in the right place.
    const bool moved = !(popup->isVisible() && popup->pos() == target);

    VisualTemplateGroupPanel *page = groupPage(groupIndex);
    if (!page)
        return;
    if (groupIndex != previousGroup) {
        currentGroupIndex = groupIndex;
        popupStack->setCurrentWidget(page);
    } else if (!moved) {
        // Same group, same place: raising is enough, and the resizing and masking are skipped.
        popup->raise();
        return;
    }
    if (size.isEmpty())
        return;

    // The old mask was cut for the previous size and would clip a larger page. It is removed
    // before the resize and made anew once the pop-up has its final size.
    popup->clearMask();
    popupStack->setFixedSize(size);
    popup->setFixedSize(size);
    // Lays out the stack at the new size now, rather than on a later event after the pop-up is
    // already visible.
    if (QLayout *layout = popup->layout())
        layout->activate();
    popup->move(target);
    popup->show();
    popup->raise();
    applyRoundedMask(popup, kPopupRadius);
}

// Builds a group's page on first use and keeps it. groupPages maps the group index to the page's
// index in the stack, which holds good because pages are not removed from it.
VisualTemplateGroupPanel *VisualTemplateContainerPanel::groupPage(int groupIndex)
{
    const auto known = groupPages.constFind(groupIndex);
    if (known != groupPages.constEnd())
        return qobject_cast<VisualTemplateGroupPanel *>(popupStack->widget(known.value()));
    const VisualTemplateGroup *group = visualTemplateGroupAt(groupIndex);
    if (!group)
        return nullptr;
    auto *page = new VisualTemplateGroupPanel(popupStack);
    page->setGroup(*group);
    connect(page, &VisualTemplateGroupPanel::actionTriggered, this, [this](int action) {
        // Hidden before the signal goes out, so whatever handles the action finds the pop-up
        // already closed.
        hideGroupPopup();
        emit visualActionTriggered(action);
    });
    groupPages.insert(groupIndex, popupStack->addWidget(page));
    return page;
}

QWidget *VisualTemplateContainerPanel::groupButtonAt(const QPoint &globalPos) const
{
    for (QWidget *button : groupButtons) {
        if (button->isVisible() && QRect(button->mapToGlobal(QPoint(0, 0)), button->size()).contains(globalPos))
            return button;
    }
    return nullptr;
}

void VisualTemplateContainerPanel::hideGroupPopup()
{
    hideTimer->stop();
    popupAnchor = nullptr;
    // With no current group, the next hover sets the page again, even for the group shown last.
    currentGroupIndex = -1;
    if (popup) {
        popup->clearMask();
        popup->hide();
    }
}

// Trusts the pointer's position over the enter and leave events: the pop-up stays open while the
// pointer is on a group button, on the pop-up or in the gap between them.
void VisualTemplateContainerPanel::onHideTimeout()
{
    QPoint pointer = QCursor::pos();
    if (QWidget *button = groupButtonAt(pointer)) {
        // Turns the button's position in the list into its group index through the parallel list.
        const qsizetype at = groupButtons.indexOf(button);
        if (at >= 0 && at < groupButtonIndexes.size())
            showGroupPopup(groupButtonIndexes.at(at), button);
    }

    // Read again, as the pointer may have moved while the pop-up was being shown.
    pointer = QCursor::pos();
    if (popup->isVisible() && popup->frameGeometry().contains(pointer))
        return;
    if (groupButtonAt(pointer))
        return;
    if (popupAnchor && popup->isVisible()) {
        // The strip between the anchor and the pop-up: crossing it must not
        // close the pop-up.
        const QPoint corner = popupAnchor->mapToGlobal(QPoint(0, popupAnchor->height()));
        const QRect frame = popup->frameGeometry();
        // Starts just under the anchor and reaches down to the pop-up, normally kPopupGap = 4 px.
        // It is as wide as the wider of the two, so a slanted path to the far side of the pop-up
        // counts as well.
        const QRect gap(corner.x(), corner.y(), qMax(frame.width(), popupAnchor->width()), frame.top() - corner.y());
        if (gap.contains(pointer))
            return;
    }
    hideGroupPopup();
}

bool VisualTemplateContainerPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == popup || watched == popupStack) {
        if (event->type() == QEvent::Enter)
            hideTimer->stop();
        else if (event->type() == QEvent::Leave)
            hideTimer->start();
    }
    // The events are only observed here and still reach the pop-up.
    return QWidget::eventFilter(watched, event);
}
