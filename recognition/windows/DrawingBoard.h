#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// The surface the user draws one symbol on. The strokes live in a device-
// pixel image; toImage gives the drawing cropped around its ink.
class DrawingBoard : public QWidget
{
    Q_OBJECT
public:
    explicit DrawingBoard(QWidget *parent = nullptr);

    void clear();
    void setDrawingEnabled(bool on);
    void setCornerRadius(int radius);
    void setEraserMode(bool on);
    // The drawing cropped to its dark ink plus a margin, shorter side at
    // least 32; null when there is nothing to recognise.
    QImage toImage() const;

    const QImage &ink() const { return m_ink; }
    bool eraserMode() const { return m_eraser; }

signals:
    void strokeFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintOnInk(const QPoint &from, const QPoint &to);

    QImage m_ink;
    bool m_drawing = false;
    bool m_moved = false;
    bool m_eraser = false;
    int m_cornerRadius = 0;
    QPoint m_lastPoint;
};
