/*
 * Swaps a QPushButton's icon as the mouse enters and leaves, falling back on whichever stored
 * icons are not null.
 */
#include "mainwindow/EquationEditorToolBarButton.h"

#include <QEnterEvent>

EquationEditorToolBarButton::EquationEditorToolBarButton(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("toolBarIcon"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(32, 32);
    setIconSize(QSize(32, 32));
    setStyleSheet(QStringLiteral("QPushButton#toolBarIcon { border: none; background: transparent; }"));
}

EquationEditorToolBarButton::~EquationEditorToolBarButton() = default;

void EquationEditorToolBarButton::setNormalIcon(const QIcon &icon)
{
    m_normalIcon = icon;
    setIcon(icon);
}

void EquationEditorToolBarButton::setHoverIcon(const QIcon &icon)
{
    // Only stored: the icon shows from the next enterEvent on, even if the mouse is over the
    // button already.
    m_hoverIcon = icon;
}

void EquationEditorToolBarButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (!m_hoverIcon.isNull())
        setIcon(m_hoverIcon);
}

void EquationEditorToolBarButton::leaveEvent(QEvent *event)
{
    // The base class handles the event first, so its own hover state stays right.
    QPushButton::leaveEvent(event);
    if (!m_normalIcon.isNull())
        setIcon(m_normalIcon);
}
