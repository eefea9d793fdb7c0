/*
 * Paints a check box by hand: the box and its mark are drawn directly, and only the label is left
 * to the widget style. The hover colour is worked out in paintEvent, so entering and leaving the
 * widget must each ask for a repaint.
 */
#include "workspace/EquationPreviewStyleCheckBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

void EquationPreviewStyleCheckBox::enterEvent(QEnterEvent *event)
{
    QCheckBox::enterEvent(event);
    update();
}

void EquationPreviewStyleCheckBox::leaveEvent(QEvent *event)
{
    QCheckBox::leaveEvent(event);
    update();
}

void EquationPreviewStyleCheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: at a height of 26 the square spans y 6 to 19.
    const QRect indicator(0, (height() - 14) / 2, 14, 14);
    const bool hovered = underMouse() && isEnabled();
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x01, 0x7a, 0xff));
        painter.drawRoundedRect(indicator, 4, 4);
        QPen pen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const QPointF turn(indicator.left() + 5.5, indicator.bottom() - 4);
        painter.drawLine(QPointF(indicator.left() + 3, indicator.center().y()), turn);
        painter.drawLine(turn, QPointF(indicator.right() - 3, indicator.top() + 4));
    } else {
        QPen pen(hovered ? QColor(176, 176, 181) : QColor(198, 198, 200), 1, Qt::SolidLine, Qt::SquareCap,
                 Qt::BevelJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        // Shrunk by one pixel because the border line is drawn on the outline and would otherwise
        // spill past the 14-pixel square.
        painter.drawRoundedRect(indicator.adjusted(0, 0, -1, -1), 4, 4);
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(indicator.right() + 6, 0, width() - indicator.right() - 6, height());
    // Without the focus flag the style draws no focus frame around the label.
    option.state &= ~QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_CheckBoxLabel, &option, &painter, this);
}
