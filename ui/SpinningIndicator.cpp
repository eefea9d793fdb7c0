/*
 * Paints an open ring that a timer turns step by step. Show and hide events start and stop the
 * timer, and each tick advances the angle and requests a repaint.
 */
#include "ui/SpinningIndicator.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

SpinningIndicator::SpinningIndicator(QWidget *parent) : QWidget(parent), timer(new QTimer(this))
{
    timer->setInterval(16);
    connect(timer, &QTimer::timeout, this, [this] {
        // 360 / 12 = 30 ticks of 16 ms make a turn in about 480 ms; the angle stays within 0 to
        // 348.
        currentAngle = (currentAngle + 12) % 360;
        update();
    });
    setFixedSize(24, 24);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpinningIndicator::start()
{
    // Starting an active QTimer again would restart its interval.
    if (!timer->isActive())
        timer->start();
}

void SpinningIndicator::stop()
{
    timer->stop();
}

bool SpinningIndicator::isSpinning() const
{
    return timer->isActive();
}

void SpinningIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

void SpinningIndicator::hideEvent(QHideEvent *event)
{
    stop();
    QWidget::hideEvent(event);
}

void SpinningIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    const int penWidth = std::max(2, side / 8);
    QPen pen(QColor(120, 120, 128));
    pen.setWidth(penWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen: side 24 gives pen 3 and a square of 21 at 1.5, so the stroke ends at
    // the edge.
    const QRectF arc(penWidth / 2.0, penWidth / 2.0, side - penWidth, side - penWidth);
    // drawArc() counts in sixteenths of a degree.
    painter.drawArc(arc, currentAngle * 16, 270 * 16);
}
