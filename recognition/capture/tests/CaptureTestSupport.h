#pragma once

#include "recognition/capture/ScreenCaptureOverlay.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

inline QApplication& xcbApp() {
    static int argc = 1;
    static char name[] = "capture_tests";
    static char* argv[] = {name, nullptr};
    // A runtime folder of the tests' own: failed captures are kept there.
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // Never destroyed: Qt's clean-up routines must not run after the
    // statics they use are gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline ScreenCaptureOverlay* findOverlay() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* overlay = qobject_cast<ScreenCaptureOverlay*>(widget))
            return overlay;
    }
    return nullptr;
}

// Waits until the overlay has grabbed the screen and shows it.
inline ScreenCaptureOverlay* waitForOverlay() {
    if (!QTest::qWaitFor([] { return findOverlay() && findOverlay()->isVisible(); }, 10000))
        return nullptr;
    ScreenCaptureOverlay* overlay = findOverlay();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(overlay));
    return overlay;
}

// Checks and closes the next modal box: the code under test shows it in a
// nested event loop, so it is caught from a timer.
class BoxCatcher {
public:
    BoxCatcher() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            text = box->text();
            parent = box->parentWidget();
            overlayVisibleMeanwhile = findOverlay() && findOverlay()->isVisible();
            ++count;
            box->close();
        });
        timer.start();
    }

    QString text;
    QWidget* parent = nullptr;
    bool overlayVisibleMeanwhile = false;
    int count = 0;

private:
    QTimer timer;
};
