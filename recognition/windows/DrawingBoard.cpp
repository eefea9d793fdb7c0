/*
 * Collects mouse strokes into a transparent image and turns them into a cropped picture for
 * recognition. A left press makes or resizes the image, moves and plain clicks paint on it through
 * one helper, and the release announces the finished stroke. The widget shows that ink over white,
 * and toImage does the same on its own canvas before looking for dark pixels. The ink is null
 * until the first press and again after clear(), so painting and reading are guarded by a null
 * check.
 */
#include "recognition/windows/DrawingBoard.h"

#include "recognition/common/OcrResources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

DrawingBoard::DrawingBoard(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
}

void DrawingBoard::clear()
{
    m_ink = QImage();
    update();
}

void DrawingBoard::setDrawingEnabled(bool on)
{
    setEnabled(on);
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void DrawingBoard::setCornerRadius(int radius)
{
    m_cornerRadius = std::max(0, radius);
    update();
}

void DrawingBoard::setEraserMode(bool on)
{
    m_eraser = on;
}

void DrawingBoard::paintOnInk(const QPoint &from, const QPoint &to)
{
    QPainter painter(&m_ink);
    painter.setRenderHint(QPainter::Antialiasing);
    // Erasing paints opaque white over the ink rather than removing it; this works because both
    // the widget and toImage put the ink on white.
    const QColor color = m_eraser ? Qt::white : Qt::black;
    painter.setPen(QPen(QBrush(color), m_eraser ? 20 : 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (from == to)
        painter.drawPoint(to);
    else
        painter.drawLine(from, to);
}

void DrawingBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!size().isEmpty()) {
        const double ratio = devicePixelRatioF();
        const QSize deviceSize(std::max(1, int(std::lround(width() * ratio))),
                               std::max(1, int(std::lround(height() * ratio))));
        // A board resized since the last stroke starts a fresh image without the earlier ink. At
        // ratio 1.5 a 300 by 200 board needs 450 by 300 pixels, while the painter still works in
        // widget coordinates.
        if (m_ink.size() != deviceSize) {
            m_ink = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
            m_ink.setDevicePixelRatio(ratio);
            m_ink.fill(Qt::transparent);
        }
    }
    m_drawing = true;
    m_moved = false;
    m_lastPoint = event->position().toPoint();
}

void DrawingBoard::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking delivers moves with no button down, and clear() can empty the ink mid-stroke;
    // neither may paint.
    if (!m_drawing || m_ink.isNull())
        return;
    m_moved = true;
    const QPoint point = event->position().toPoint();
    paintOnInk(m_lastPoint, point);
    m_lastPoint = point;
    update();
}

void DrawingBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_drawing) {
        // A click leaves a dot; a board cleared mid-stroke has no ink to mark.
        if (!m_moved && !m_ink.isNull()) {
            const QPoint point = event->position().toPoint();
            paintOnInk(point, point);
            update();
        }
        m_drawing = false;
        m_moved = false;
        emit strokeFinished();
        return;
    }
    m_drawing = false;
}

void DrawingBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    }
    painter.fillRect(rect(), Qt::white);
    if (!m_ink.isNull())
        painter.drawImage(QPoint(0, 0), m_ink);
}

QImage DrawingBoard::toImage() const
{
    if (size().isEmpty())
        return {};
    QImage canvas(size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    if (!m_ink.isNull()) {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn into the canvas rectangle, the device-pixel ink shrinks back to widget size, so
        // the crop margin is in widget pixels at any ratio.
        painter.drawImage(canvas.rect(), m_ink);
    }
    int left = canvas.width(), top = canvas.height(), right = -1, bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) < 250 || qGreen(p) < 250 || qBlue(p) < 250) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // right keeps its starting -1 only if no dark pixel was found.
    if (right < 0)
        return {};
    // Ink spanning x 3 to 40 on a 300 wide canvas gives -5 to 48, which the intersection cuts to 0
    // to 48.
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-8, -8, 8, 8) & canvas.rect();
    if (box.isEmpty())
        return {};
    return scaleUpToMinSide(canvas.copy(box), 32);
}
