#include "recognition/capture/ScreenCaptureOverlay.h"

#include "platform/CompositionFlush.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

int roundHalfAway(double v) { return int(std::lround(v)); }

void showCaptureWarning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, ScreenCaptureOverlay::tr("Tarvequillo"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

// The program's own windows. The notification-area icon's window belongs to
// the tray that embeds it: hidden, it is not embedded again and the icon is
// gone for good.
bool isOwnWindow(const QWidget* window) {
    return !window->inherits("QSystemTrayIconSys");
}

} // namespace

bool ScreenCaptureOverlay::screenCaptureSupported() {
    if (qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0)
        return false;
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ScreenCaptureOverlay::startCapture(std::function<void(const QImage&)> onFinished,
                                        std::function<void()> onCanceled, QWidget* parentWindow) {
    if (!screenCaptureSupported()) {
        showCaptureWarning(parentWindow, tr("Screen capture needs an X11 session."));
        if (onCanceled)
            onCanceled();
        return;
    }
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        if (onCanceled)
            onCanceled();
        return;
    }
    auto* overlay = new ScreenCaptureOverlay(screen, parentWindow);
    if (onFinished)
        connect(overlay, &ScreenCaptureOverlay::captureFinished, overlay, std::move(onFinished));
    if (onCanceled)
        connect(overlay, &ScreenCaptureOverlay::captureCanceled, overlay, std::move(onCanceled));
    overlay->hideApplicationWindows();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QTimer::singleShot(150, overlay, &ScreenCaptureOverlay::grabScreen);
}

ScreenCaptureOverlay::ScreenCaptureOverlay(QScreen* screen, QWidget* parentWindow)
    : QWidget(nullptr, Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      targetScreen(screen), parentWindow(parentWindow) {
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ScreenCaptureOverlay::hideApplicationWindows() {
    hiddenWindows.clear();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window == this || !window->isVisible() || !isOwnWindow(window))
            continue;
        hiddenWindows.append({window, window->geometry().topLeft()});
        window->hide();
    }
}

void ScreenCaptureOverlay::grabScreen() {
    platform::dwmFlush();
    QThread::msleep(60);
    if (targetScreen) {
        screenshot = targetScreen->grabWindow(0);
        if (!screenshot.isNull())
            screenshot.setDevicePixelRatio(targetScreen->devicePixelRatio());
    }
    if (screenshot.isNull() || screenshot.size().isEmpty()) {
        restoreHiddenWindows();
        showCaptureFailed();
        finishCanceled();
        close();
        return;
    }
    const QRect geometry = targetScreen->geometry();
    move(geometry.topLeft());
    setScreen(targetScreen);
    const double ratio = screenshot.devicePixelRatio();
    if (ratio > 1.0)
        resize(roundHalfAway(screenshot.width() / ratio), roundHalfAway(screenshot.height() / ratio));
    else
        resize(screenshot.size());
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    grabKeyboard();
    repaint();
}

void ScreenCaptureOverlay::restoreHiddenWindows() {
    if (windowsRestored)
        return;
    windowsRestored = true;
    // Shown again, a window is placed anew by the window manager unless it
    // asks for its old place: that of its inside, as its frame's would come
    // back a title bar higher each time. The widget is told it too: one placed
    // with move() before it was first shown still took its position for the
    // frame's and came back a title bar higher. Not a maximised one, which
    // would lose its state.
    for (const HiddenWindow& hidden : std::as_const(hiddenWindows)) {
        if (!hidden.window)
            continue;
        if (!(hidden.window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            hidden.window->setGeometry(QRect(hidden.position, hidden.window->size()));
        if (QWindow* handle = hidden.window->windowHandle())
            handle->setPosition(hidden.position);
        hidden.window->show();
    }
    hiddenWindows.clear();
}

void ScreenCaptureOverlay::leaveScreen() {
    releaseKeyboard();
    hide();
    restoreHiddenWindows();
}

void ScreenCaptureOverlay::showCaptureFailed() {
    showCaptureWarning(parentWindow, tr("Screenshot failed. Please try again."));
}

void ScreenCaptureOverlay::finishCanceled() {
    if (signalled)
        return;
    signalled = true;
    emit captureCanceled();
}

QRect ScreenCaptureOverlay::selectionRect() const { return QRect(selectionStart, selectionEnd).normalized(); }

void ScreenCaptureOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    selecting = true;
    selectionStart = selectionEnd = event->position().toPoint();
    update();
}

void ScreenCaptureOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting)
        return;
    selectionEnd = event->position().toPoint();
    update();
}

void ScreenCaptureOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !selecting)
        return;
    selecting = false;
    selectionEnd = event->position().toPoint();
    const QRect selection = selectionRect();
    if (selection.width() < 2 || selection.height() < 2) {
        leaveScreen();
        finishCanceled();
        close();
        return;
    }
    const QImage image = cropSelection(screenshot, selection, size());
    leaveScreen();
    if (image.isNull()) {
        showCaptureFailed();
        finishCanceled();
    } else if (!signalled) {
        signalled = true;
        emit captureFinished(image);
    }
    close();
}

void ScreenCaptureOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    leaveScreen();
    finishCanceled();
    close();
}

void ScreenCaptureOverlay::closeEvent(QCloseEvent* event) {
    releaseKeyboard();
    restoreHiddenWindows();
    QWidget::closeEvent(event);
}

QImage ScreenCaptureOverlay::cropSelection(const QPixmap& screenshot, const QRect& selection, const QSize& widgetSize) {
    if (screenshot.isNull() || selection.width() <= 1 || selection.height() <= 1)
        return {};
    QRect rect = selection.normalized();
    const QSize pixels = screenshot.size();
    if (pixels.isValid() && widgetSize.isValid() && !widgetSize.isEmpty() && pixels != widgetSize) {
        const double sx = double(pixels.width()) / widgetSize.width();
        const double sy = double(pixels.height()) / widgetSize.height();
        rect = QRect(roundHalfAway(rect.x() * sx), roundHalfAway(rect.y() * sy), roundHalfAway(rect.width() * sx),
                     roundHalfAway(rect.height() * sy));
    }
    rect &= QRect(QPoint(0, 0), pixels);
    if (rect.width() <= 1 || rect.height() <= 1)
        return {};
    const QPixmap part = screenshot.copy(rect);
    if (part.isNull())
        return {};
    return part.toImage().convertToFormat(QImage::Format_RGB888);
}

void ScreenCaptureOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (screenshot.isNull()) {
        painter.fillRect(rect(), QColor(40, 40, 40));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, tr("Capturing screen…"));
        return;
    }
    painter.drawPixmap(0, 0, screenshot);
    const QRect selection = selectionRect();
    const bool hasSelection = selection.width() > 2 && selection.height() > 2;
    if (hasSelection)
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(selection)));
    else
        painter.setClipRect(rect());
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
    painter.setClipping(false);

    if (hasSelection) {
        const QRect frame = selection.adjusted(0, 0, -1, -1);
        QPen pen(QColor(0, 122, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);

        const QString label = QStringLiteral("%1 × %2").arg(frame.width()).arg(frame.height());
        const QRect bounds = painter.fontMetrics().boundingRect(label);
        const QPoint baseline(frame.right() - bounds.width() - 6, frame.bottom() - 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 160));
        painter.drawRoundedRect(QRect(QPoint(baseline.x() - 4, baseline.y() - bounds.height() + 4),
                                      bounds.size() + QSize(8, 4)),
                                3, 3);
        painter.setPen(Qt::white);
        painter.drawText(baseline, label);
    }

    QFont hintFont = painter.font();
    if (hintFont.pointSizeF() > 1)
        hintFont.setPointSizeF(hintFont.pointSizeF() - 1);
    painter.setFont(hintFont);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.drawText(QRect(0, height() - 36, width(), 28), Qt::AlignCenter,
                     tr("Drag to select a region. Press Esc to cancel."));
}
