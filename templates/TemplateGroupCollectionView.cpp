#include "templates/TemplateGroupCollectionView.h"

#include "ui/AutoHideScrollArea.h"
#include "ui/FlowLayout.h"
#include "ui/StyleSheets.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kWhite = QStringLiteral("rgb(255, 255, 255)");
}

TemplateGroupCollectionView::TemplateGroupCollectionView(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("templateGroupCollectionView"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(96);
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
    m_flowLayout = new FlowLayout(m_content, 10, 3, 10);
    m_scrollArea->setWidget(m_content);
    m_scrollArea->watchContentWidget();
    // After the content is in place: the area restyles its viewport's children.
    m_scrollArea->setBackgroundColor(kWhite);
    m_scrollArea->setBackgroundFilled(true);
    m_scrollArea->setAutoHideEnabled(true);
    layout->addWidget(m_scrollArea);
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
    if (!keep)
        m_currentGroupId = groups.isEmpty() ? QString() : QString::number(groups.first().id);
    rebuildButtons();
    updateButtonStyles();
}

void TemplateGroupCollectionView::setSelectedGroupId(const QString &groupId)
{
    if (groupId == m_currentGroupId)
        return;
    m_currentGroupId = groupId;
    updateButtonStyles();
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
        QFont font = button->font();
        font.setPixelSize(12);
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("groupId", id);
        button->setAutoFillBackground(false);
        button->setStyleSheet(groupButtonStyleSheet(id == m_currentGroupId));
        button->style()->polish(button);
        const QFontMetrics metrics(font);
        button->setFixedSize(metrics.horizontalAdvance(group.name) + 6, metrics.height() + 2);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, id] {
            m_currentGroupId = id;
            updateButtonStyles();
            emit groupSelected(id);
        });
        m_flowLayout->addWidget(button);
        m_buttons.append(button);
    }
    m_content->adjustSize();
    updateButtonStyles();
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
}
