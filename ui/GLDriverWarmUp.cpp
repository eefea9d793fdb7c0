/*
 * Runs the first GLX calls on a worker thread and keeps the thread and its answer in one
 * process-wide record. Starting launches the worker at most once until the record is reset;
 * waiting joins it and hands out the answer. The mutex orders the callers, while the worker writes
 * its answer without it, so the answer may be read only after the join.
 */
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
    std::optional<bool> contextMade;
    bool started = false;

    // Destroying a thread that is still joinable terminates the program, so the static record
    // joins at exit.
    ~WarmUp() { close(); }

    std::optional<bool> join()
    {
        // The worker never takes this lock, so joining while holding it cannot deadlock. A second
        // caller blocks here, then finds nothing to join and reads the same answer.
        const std::lock_guard guard(lock);
        if (worker.joinable())
            worker.join();
        return contextMade;
    }

    void close()
    {
        join();
        // The mutex is not recursive; it can be taken here only because join() has released it.
        const std::lock_guard guard(lock);
        contextMade.reset();
        started = false;
    }
};

WarmUp &warmUp()
{
    static WarmUp state;
    return state;
}

// Whether the screen gives a direct RGBA context that a window can show.
bool makeContext(Display *display)
{
    static const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                                     GLX_RED_SIZE,    1,            GLX_GREEN_SIZE,    1,
                                     GLX_BLUE_SIZE,   1,            GLX_DOUBLEBUFFER,  True,
                                     None};
    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs)
        return false;
    GLXContext context = count > 0 ? glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True) : nullptr;
    XFree(configs);
    if (!context)
        return false;
    glXDestroyContext(display, context);
    return true;
}

} // namespace

namespace GLDriverWarmUp {

void start(const char *platformName, void *applicationDisplay)
{
    WarmUp &state = warmUp();
    const std::lock_guard guard(state.lock);
    if (state.started || !applicationDisplay || !platformName || std::strncmp(platformName, "xcb", 3) != 0)
        return;
    state.started = true;
    state.worker = std::thread([&state, display = static_cast<Display *>(applicationDisplay)] {
        // The first GLX query on a display loads the screen's driver and
        // builds the display's GLX screen.
        int errorBase = 0, eventBase = 0;
        const bool glx = glXQueryExtension(display, &errorBase, &eventBase);
        if (glx)
            glXQueryExtensionsString(display, DefaultScreen(display));
        // A refused context raises an X error, which the display's owner handles.
        state.contextMade = glx && makeContext(display);
    });
}

bool answerPending()
{
    WarmUp &state = warmUp();
    const std::lock_guard guard(state.lock);
    // A thread stays joinable after its function returns, so this is true until someone joins it,
    // even if the answer is ready.
    return state.worker.joinable();
}

std::optional<bool> wait()
{
    return warmUp().join();
}

void finish()
{
    warmUp().close();
}

} // namespace GLDriverWarmUp
