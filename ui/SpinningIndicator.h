/*
 * Declares a spinner widget whose timer drives the angle and whose state can be read without
 * painting.
 */
#pragma once

#include <QWidget>

class QTimer;

// A 24-pixel busy spinner. It only runs while shown.
class SpinningIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit SpinningIndicator(QWidget *parent = nullptr);

    void start();
    void stop();
    bool isSpinning() const;
    int angle() const { return currentAngle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *timer;
    // In degrees; kept over a stop, so the next start continues from there.
    int currentAngle = 0;
};
