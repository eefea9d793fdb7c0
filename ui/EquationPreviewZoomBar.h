#pragma once

#include <QPointer>
#include <QSlider>
#include <QWidget>

class QLabel;
class QPushButton;

// The zoom slider draws its whole look itself.
class EquationPreviewZoomSlider : public QSlider
{
    Q_OBJECT
public:
    explicit EquationPreviewZoomSlider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Minus button, slider, plus button and percentage label. The scale is the
// slider's value over 100 (0.1 to 5.0).
class EquationPreviewZoomBar : public QWidget
{
    Q_OBJECT
public:
    explicit EquationPreviewZoomBar(QWidget *parent = nullptr, QWidget *iconContext = nullptr);

    // Shows a scale chosen elsewhere; emits nothing.
    void setScaleFactor(float scaleFactor);

    QPushButton *zoomOutButtonWidget() const { return zoomOutButton; }
    QPushButton *zoomInButtonWidget() const { return zoomInButton; }
    EquationPreviewZoomSlider *sliderWidget() const { return slider; }
    QLabel *percentLabelWidget() const { return percentLabel; }

signals:
    void scaleChanged(float scaleFactor);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();

    QPointer<QWidget> iconContext;
    QPushButton *zoomOutButton = nullptr;
    EquationPreviewZoomSlider *slider = nullptr;
    QPushButton *zoomInButton = nullptr;
    QLabel *percentLabel = nullptr;
};
