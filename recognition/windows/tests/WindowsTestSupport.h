/*
 * Shared helpers for the widget tests: one application object, created on first use, and a count
 * of dark pixels that shows whether something was drawn.
 */
#pragma once

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

inline QApplication &windowsApp()
{
    // QApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "recognition_windows_tests";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's clean-up must not run after the statics it uses.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

inline int darkPixels(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            // Transparent pixels are left out by the alpha test, since their colour may read as
            // black.
            count += qAlpha(p) > 128 && qGray(p) < 100;
        }
    return count;
}
