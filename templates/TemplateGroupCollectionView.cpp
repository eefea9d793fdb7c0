#include "templates/TemplateGroupCollectionView.h"

#include "ui/AutoHideScrollArea.h"
#include "ui/FlowLayout.h"
#include "ui/StyleSheets.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kWhite = QStringLiteral("rgb(255, 255, 255)");
constexpr int kFlowMargin = 10;
constexpr int kRowSpacing = 10;
constexpr int kButtonPadding = 6;
// What the strip always had room for: a short or empty one keeps its place.
constexpr int kMinimumRows = 3;

QFont groupButtonFont(QFont font)
{
    font.setPixelSize(12);
    return font;
}

int groupButtonHeight(const QFont &font)
{
    return QFontMetrics(font).height() + 2;
}

// From the top of one row of buttons to the next.
int rowPitch(const QFont &font)
{
    return groupButtonHeight(groupButtonFont(font)) + kRowSpacing;
}
} // namespace

TemplateGroupCollectionView::TemplateGroupCollectionView(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("templateGroupCollectionView"));
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    setStyleSheet(QStringLiteral("TemplateGroupCollectionView#templateGroupCollectionView {  background-color: %1;  "
                                 "border: none;  border-radius: 8px;}AutoHideScrollArea#templateGroupScroll {  "
                                 "background-color: %1;  border: none;}AutoHideScrollArea#templateGroupScroll > "
                                 "QWidget > QWidget {  background-color: %1;}")
                      .arg(kWhite));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_scrollArea = new AutoHideScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("templateGroupScroll"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("templateGroupFlowContent"));
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    m_content->setAutoFillBackground(true);
    m_content->setPalette(pal);
    m_flowLayout = new FlowLayout(m_content, kFlowMargin, 3, kRowSpacing);
    m_scrollArea->setWidget(m_content);
    m_scrollArea->watchContentWidget();
    // After the content is in place: the area restyles its viewport's children.
    m_scrollArea->setBackgroundColor(kWhite);
    m_scrollArea->setBackgroundFilled(true);
    m_scrollArea->setAutoHideEnabled(true);
    layout->addWidget(m_scrollArea);
    fitHeightToRows();
}

QString TemplateGroupCollectionView::groupButtonStyleSheet(bool selected)
{
    return QStringLiteral("QPushButton {  background: transparent;  border: none;  padding: 1px 3px;  font-size: "
                          "12px;  color: %1;}QPushButton:hover { color: #374151; }")
        .arg(selected ? QStringLiteral("#017aff") : QStringLiteral("#8e8e93"));
}

void TemplateGroupCollectionView::setGroups(const QList<EquationTemplateGroupInfo> &groups)
{
    m_groups = groups;
    bool keep = false;
    for (const EquationTemplateGroupInfo &group : groups)
        keep = keep || QString::number(group.id) == m_currentGroupId;
    if (!keep) {
        m_currentGroupId = groups.isEmpty() ? QString() : QString::number(groups.first().id);
        // The first group takes the place of a deleted one: it comes into view.
        QTimer::singleShot(0, this, &TemplateGroupCollectionView::scrollToSelected);
    }
    rebuildButtons();
    updateButtonStyles();
}

void TemplateGroupCollectionView::setSelectedGroupId(const QString &groupId)
{
    if (groupId == m_currentGroupId)
        return;
    m_currentGroupId = groupId;
    updateButtonStyles();
    // Once the strip is laid out: a group just added gets its button when
    // the groups are set again, after this.
    QTimer::singleShot(0, this, &TemplateGroupCollectionView::scrollToSelected);
}

void TemplateGroupCollectionView::setHeightLimit(int limit)
{
    if (limit == m_heightLimit)
        return;
    m_heightLimit = limit;
    fitHeightToRows();
}

void TemplateGroupCollectionView::rebuildButtons()
{
    while (QLayoutItem *item = m_flowLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_buttons.clear();
    for (const EquationTemplateGroupInfo &group : std::as_const(m_groups)) {
        const QString id = QString::number(group.id);
        auto *button = new QPushButton(group.name, m_content);
        button->setFlat(true);
        const QFont font = groupButtonFont(button->font());
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("groupId", id);
        button->setAutoFillBackground(false);
        button->setStyleSheet(groupButtonStyleSheet(id == m_currentGroupId));
        button->style()->polish(button);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, id] {
            m_currentGroupId = id;
            updateButtonStyles();
            emit groupSelected(id);
        });
        m_flowLayout->addWidget(button);
        // Shown now, not a turn later as the layout would: a hidden button takes no room in the rows counted below.
        button->show();
        m_buttons.append(button);
    }
    fitNamesToWidth();
    m_content->adjustSize();
    updateButtonStyles();
    fitHeightToRows();
}

// A name wider than the strip ends in an ellipsis, the whole of it in the
// tip: at full width it pushed its row past the strip's edge, cutting it and
// its neighbours off. The room is that beside a scroll bar, so that a name
// fits with one and without.
void TemplateGroupCollectionView::fitNamesToWidth()
{
    const QMargins frame = layout()->contentsMargins();
    const int scrollBar = m_scrollArea->verticalScrollBar()->sizeHint().width();
    const int room = width() - frame.left() - frame.right() - 2 * kFlowMargin - scrollBar - kButtonPadding;
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        QPushButton *button = m_buttons.at(i);
        const QString &name = m_groups.at(i).name;
        const QFontMetrics metrics(button->font());
        const QString shown = metrics.elidedText(name, Qt::ElideRight, std::max(room, 0));
        button->setText(shown);
        button->setToolTip(shown == name ? QString() : name);
        button->setFixedSize(metrics.horizontalAdvance(shown) + kButtonPadding, groupButtonHeight(button->font()));
    }
}

// Whole rows only: a height in between shows a row cut off. The rows are
// counted at the width without a scroll bar: with one they only grow, and
// it shows only when they pass the limit anyway.
void TemplateGroupCollectionView::fitHeightToRows()
{
    const int pitch = rowPitch(m_content->font());
    const QMargins frame = layout()->contentsMargins();
    const int around = frame.top() + frame.bottom() + 2 * kFlowMargin - kRowSpacing;
    const int flowHeight = m_flowLayout->heightForWidth(width() - frame.left() - frame.right());
    const int rows = (flowHeight - 2 * kFlowMargin + kRowSpacing) / pitch;
    const int fitting = std::max(kMinimumRows, (m_heightLimit - around) / pitch);
    m_scrollArea->verticalScrollBar()->setSingleStep(pitch);
    setFixedHeight(around + std::clamp(rows, kMinimumRows, fitting) * pitch);
}

// By whole rows, as the strip scrolls: the selected group's row comes in at
// the top or at the bottom.
void TemplateGroupCollectionView::scrollToSelected()
{
    for (const QPushButton *button : std::as_const(m_buttons)) {
        if (button->property("groupId").toString() != m_currentGroupId)
            continue;
        const int pitch = rowPitch(m_content->font());
        const int row = (button->y() - kFlowMargin) / pitch;
        const int shown = (m_scrollArea->viewport()->height() - 2 * kFlowMargin + kRowSpacing) / pitch;
        QScrollBar *bar = m_scrollArea->verticalScrollBar();
        const int first = bar->value() / pitch;
        if (row < first)
            bar->setValue(row * pitch);
        else if (row >= first + shown)
            bar->setValue((row - shown + 1) * pitch);
        return;
    }
}

void TemplateGroupCollectionView::updateButtonStyles()
{
    for (QPushButton *button : std::as_const(m_buttons))
        button->setStyleSheet(groupButtonStyleSheet(button->property("groupId").toString() == m_currentGroupId));
}

void TemplateGroupCollectionView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    connect(menu.addAction(tr("Add Group")), &QAction::triggered, this, &TemplateGroupCollectionView::addGroupRequested);
    const QPoint at = m_content->mapFrom(this, event->pos());
    for (QPushButton *button : std::as_const(m_buttons)) {
        if (!button->geometry().contains(at))
            continue;
        const QString id = button->property("groupId").toString();
        connect(menu.addAction(tr("Modify")), &QAction::triggered, this, [this, id] { emit modifyGroupRequested(id); });
        connect(menu.addAction(tr("Delete")), &QAction::triggered, this, [this, id] { emit deleteGroupRequested(id); });
        break;
    }
    stylePopupMenu(&menu);
    menu.exec(event->globalPos());
}

void TemplateGroupCollectionView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    applyRoundedMask(this, 8);
    if (event->size().width() != event->oldSize().width()) {
        fitNamesToWidth();
        fitHeightToRows();
    }
}
