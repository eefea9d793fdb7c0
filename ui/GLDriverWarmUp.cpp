#include "ui/GLDriverWarmUp.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace {

struct WarmUp {
    std::mutex lock;
    std::thread worker;
    Display *display = nullptr;
    bool started = false;

    ~WarmUp() { close(); }

    void close()
    {
        const std::lock_guard guard(lock);
        if (worker.joinable())
            worker.join();
        if (display)
            XCloseDisplay(display);
        display = nullptr;
    }
};

WarmUp &warmUp()
{
    static WarmUp state;
    return state;
}

} // namespace

namespace GLDriverWarmUp {

void start(const char *platformName)
{
    WarmUp &state = warmUp();
    const std::lock_guard guard(state.lock);
    if (state.started || !platformName || std::strncmp(platformName, "xcb", 3) != 0)
        return;
    state.started = true;
    // A display of its own, used by this thread alone, so Qt's connection is
    // never shared; Xlib must still know that threads are about.
    XInitThreads();
    state.worker = std::thread([&state] {
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return;
        // The first GLX query on a display loads the screen's driver.
        int errorBase = 0, eventBase = 0;
        if (glXQueryExtension(display, &errorBase, &eventBase))
            glXQueryExtensionsString(display, DefaultScreen(display));
        state.display = display;
    });
}

void finish()
{
    warmUp().close();
}

} // namespace GLDriverWarmUp
