/*
 * Paints an icon button through the widget style with the hover, pressed and focus looks taken
 * out, then adds one outline of its own. Enter and leave events go through setHovered, which
 * repaints and signals only when the value changes; the next paint reads that flag. Key presses
 * are split into clicks, keys passed on to the parent and keys left to QToolButton.
 */
#include "templates/LatexTemplateButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

LatexTemplateButton::LatexTemplateButton(QWidget *parent)
    : QToolButton(parent)
{
    // The selector of the style sheet below matches this name; changing one without the other
    // loses the transparent, borderless look.
    setObjectName(QStringLiteral("latexTemplateButton"));
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(false);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab only: a click must leave the caret in the editor.
    setFocusPolicy(Qt::TabFocus);
    setStyleSheet(QStringLiteral("QToolButton#latexTemplateButton {"
                                 "  background: transparent;"
                                 "  border: none;"
                                 "  padding: 0;"
                                 "  margin: 0;"
                                 "}"));
}

void LatexTemplateButton::setHovered(bool value)
{
    if (hovered == value)
        return;
    hovered = value;
    update();
    emit hoveredChanged(value);
}

void LatexTemplateButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    setHovered(true);
}

void LatexTemplateButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    setHovered(false);
}

void LatexTemplateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
    style()->drawControl(QStyle::CE_ToolButtonLabel, &option, &painter, this);

    // The outline marks the pointer's button and the keyboard's alike.
    if (!hovered && !hasFocus())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(1, 122, 255, 255), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in from each edge keeps the 1 px pen inside the widget: at 48 px wide it runs
    // from 0.5 to 47.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6, Qt::AbsoluteSize);
}

void LatexTemplateButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the number pad carries KeypadModifier; with Ctrl or Shift the key goes to the
        // base class.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            click();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // QAbstractButton would move the focus itself on an arrow key, so the base class is not
        // called.
        event->ignore();
        return;
    default:
        break;
    }
    QToolButton::keyPressEvent(event);
}
