// With TQ_TEST_MONITORS=2 the one 3840 × 1080 screen becomes two monitors of
// 1920 × 1080 side by side, before Qt connects (Qt reads them at start). The
// connection stays open: monitors end with the client that defined them.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>

namespace {

void defineMonitor(Display* display, Window root, const char* name, int x, RROutput output) {
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display, output != None ? 1 : 0);
    monitor->name = XInternAtom(display, name, False);
    monitor->primary = x == 0;
    monitor->automatic = False;
    monitor->x = x;
    monitor->y = 0;
    monitor->width = 1920;
    monitor->height = 1080;
    monitor->mwidth = 508;
    monitor->mheight = 286;
    if (output != None)
        monitor->outputs[0] = output;
    XRRSetMonitor(display, root, monitor);
    XRRFreeMonitors(monitor);
}

struct TwoMonitors {
    TwoMonitors() {
        const char* wanted = std::getenv("TQ_TEST_MONITORS");
        if (!wanted || std::strcmp(wanted, "2") != 0)
            return;
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        const Window root = DefaultRootWindow(display);
        XRRScreenResources* resources = XRRGetScreenResources(display, root);
        const RROutput output = resources && resources->noutput > 0 ? resources->outputs[0] : None;
        if (resources)
            XRRFreeScreenResources(resources);
        // The first takes the output: a monitor needs one to be the screen's.
        defineMonitor(display, root, "LEFT", 0, output);
        defineMonitor(display, root, "RIGHT", 1920, None);
        XSync(display, False);
    }
};

const TwoMonitors twoMonitors;

} // namespace
