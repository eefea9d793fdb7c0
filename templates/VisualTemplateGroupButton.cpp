/*
 * Paints the palette's flat image button by hand: the white face first, the style's icon label
 * over it, and the blue frame last and only while hovered, so that the image cannot cover the
 * frame.
 */
#include "templates/VisualTemplateGroupButton.h"

#include <QPainter>
#include <QStyleOptionToolButton>

VisualTemplateGroupButton::VisualTemplateGroupButton(QWidget *parent)
    : LatexTemplateButton(parent)
{
    setObjectName(QStringLiteral("visualTemplateGroupButton"));
    setStyleSheet(QStringLiteral("QToolButton#visualTemplateGroupButton {"
                                 "  background: transparent;"
                                 "  border: none;"
                                 "  padding: 0;"
                                 "  margin: 0;"
                                 "}"));
}

VisualTemplateGroupButton::~VisualTemplateGroupButton() = default;

void VisualTemplateGroupButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The label is drawn alike in each of these states, as hover is shown by the frame alone.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Sunken);

    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(face, 8, 8, Qt::AbsoluteSize);

    style()->drawControl(QStyle::CE_ToolButtonLabel, &option, &painter, this);

    if (!isHovered())
        return;
    // The 3 px pen is centred on an edge at 0.5, so it covers -1 to 2: the outermost pixel is
    // clipped and 2 px show.
    painter.setPen(QPen(QColor(1, 122, 255), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(face, 8, 8, Qt::AbsoluteSize);
}
