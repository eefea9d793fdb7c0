#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScreen;

// Lets the user pick a rectangle of the screen under the mouse cursor: hides
// the application's windows, freezes the screen into a screenshot shown
// full-screen on top, and hands the dragged part back. Esc or a click without
// a drag cancels. At most one of the two signals per capture.
class ScreenCaptureOverlay : public QWidget {
    Q_OBJECT
public:
    // Returns at once; the capture goes on in the event loop. An empty
    // function is not connected.
    static void startCapture(std::function<void(const QImage&)> onFinished, std::function<void()> onCanceled,
                             QWidget* parentWindow);

    // The selection (widget coordinates) as a part of the screenshot, mapped
    // to device pixels when the screenshot's size differs from the widget's.
    // Null for no screenshot or a selection of 1 pixel or less.
    static QImage cropSelection(const QPixmap& screenshot, const QRect& selection, const QSize& widgetSize);

    // The display servers that can give us the screen's pixels: not Wayland,
    // native (a null grab) or through XWayland (a black root window).
    static bool screenCaptureSupported();

signals:
    void captureFinished(QImage image);
    void captureCanceled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ScreenCaptureOverlay(QScreen* screen, QWidget* parentWindow);

    void hideApplicationWindows();
    void grabScreen();
    void restoreHiddenWindows();
    // Off the screen before anything else happens: a box or the caller's
    // dialog would otherwise open under the stay-on-top overlay that holds
    // the keyboard.
    void leaveScreen();
    void showCaptureFailed();
    void finishCanceled();
    QRect selectionRect() const;

    QPointer<QScreen> targetScreen;
    QPointer<QWidget> parentWindow;
    QPixmap screenshot;
    // Each hidden window with the place of its inside on the screen.
    struct HiddenWindow {
        QPointer<QWidget> window;
        QPoint position;
    };
    QList<HiddenWindow> hiddenWindows;
    QPoint selectionStart;
    QPoint selectionEnd;
    bool selecting = false;
    bool windowsRestored = false;
    bool signalled = false;
};
