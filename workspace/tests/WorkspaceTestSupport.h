#pragma once

// Shared by the workspace's widget tests: one application object per test
// process and a pixel comparison of two frames.

#include <QApplication>
#include <QImage>

#include <algorithm>

namespace workspacetest {

inline QApplication &app()
{
    static int argc = 1;
    static char name[] = "workspace_tests";
    static char *argv[] = {name, nullptr};
    static auto *application = new QApplication(argc, argv);
    return *application;
}

// A fixture base listed first, so the application exists before any widget member.
struct ApplicationFirst
{
    ApplicationFirst() { app(); }
};

// Pixels that differ between two frames over their common area.
inline int differingPixels(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < std::min(x.height(), y.height()); ++row)
        for (int col = 0; col < std::min(x.width(), y.width()); ++col)
            count += x.pixel(col, row) != y.pixel(col, row);
    return count;
}

} // namespace workspacetest
