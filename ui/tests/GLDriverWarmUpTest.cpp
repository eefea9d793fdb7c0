#include "ui/GLDriverWarmUp.h"

#include <QByteArray>
#include <QDir>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) clash with the test framework's names.
#include <X11/Xlib.h>

namespace {

qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

bool xServerReachable()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace

// The warm-up is process-wide and starts once, so both cases share one test.
TEST(GLDriverWarmUp, LoadsOnlyForAnXServerAndLeavesNoThreadBehind)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const qsizetype before = threadCount();

    // A platform other than xcb never shows an OpenGL window: nothing starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GLDriverWarmUp::start();
    EXPECT_EQ(threadCount(), before);
    GLDriverWarmUp::finish();

    if (!xServerReachable()) {
        qputenv("QT_QPA_PLATFORM", platform);
        GTEST_SKIP() << "no X server";
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    GLDriverWarmUp::start();
    GLDriverWarmUp::start();
    GLDriverWarmUp::finish();
    GLDriverWarmUp::finish();
    EXPECT_EQ(threadCount(), before);
    qputenv("QT_QPA_PLATFORM", platform);
}
