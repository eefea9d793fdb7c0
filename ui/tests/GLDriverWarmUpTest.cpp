#include "ui/GLDriverWarmUp.h"

#include <QDir>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) clash with the test framework's names.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

// The warm-up is process-wide, so the cases share one test.
TEST(GLDriverWarmUp, LoadsOnlyForAnXServerAndLeavesNoThreadBehind)
{
    const qsizetype before = threadCount();

    // Other platforms never show an OpenGL window here: nothing starts (the
    // display is never touched, so a stand-in address will do).
    int notADisplay = 0;
    for (const char *platform : {"offscreen", "wayland", "minimal", ""}) {
        GLDriverWarmUp::start(platform, &notADisplay);
        EXPECT_EQ(threadCount(), before) << platform;
    }
    GLDriverWarmUp::start(nullptr, &notADisplay);
    EXPECT_EQ(threadCount(), before);
    EXPECT_FALSE(GLDriverWarmUp::wait().has_value());
    GLDriverWarmUp::finish();

    // One display for the whole test: under a busy server a second connection
    // can be refused for a moment.
    XInitThreads();
    XSetErrorHandler(ignoreXError);
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "no X server";
    // Without the application's display there is nothing to warm.
    GLDriverWarmUp::start("xcb", nullptr);
    GLDriverWarmUp::start("xcb", nullptr);
    EXPECT_FALSE(GLDriverWarmUp::wait().has_value());
    GLDriverWarmUp::finish();
    GLDriverWarmUp::finish();
    EXPECT_EQ(threadCount(), before);

    // On the application's display (threaded, errors handled) it tries one,
    // and its answer is GLX's own.
    int errorBase = 0, eventBase = 0;
    const bool glx = glXQueryExtension(display, &errorBase, &eventBase);
    GLDriverWarmUp::start("xcb", display);
    const std::optional<bool> made = GLDriverWarmUp::wait();
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, glx) << "a server with GLX gives a context";
    GLDriverWarmUp::finish();
    EXPECT_FALSE(GLDriverWarmUp::wait().has_value()) << "finish forgets the answer";
    XCloseDisplay(display);
    XSetErrorHandler(nullptr);
}
