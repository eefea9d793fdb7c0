#include "ui/GLDriverWarmUp.h"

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
    const qsizetype before = threadCount();

    // Other platforms never show an OpenGL window here: nothing starts.
    for (const char *platform : {"offscreen", "wayland", "minimal", ""}) {
        GLDriverWarmUp::start(platform);
        EXPECT_EQ(threadCount(), before) << platform;
    }
    GLDriverWarmUp::start(nullptr);
    EXPECT_EQ(threadCount(), before);
    GLDriverWarmUp::finish();

    if (!xServerReachable())
        GTEST_SKIP() << "no X server";
    GLDriverWarmUp::start("xcb");
    GLDriverWarmUp::start("xcb");
    GLDriverWarmUp::finish();
    GLDriverWarmUp::finish();
    EXPECT_EQ(threadCount(), before);
}
