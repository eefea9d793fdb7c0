// Starts the program and the bare anchor window alternately under one X
// server and prints the median time to the first shown main window and the
// resident memory 3 s after start, each with its ratio to the anchor.
//
//   startup_bench [--runs N] [--without-models]
//     TQ_STARTUP_TRACE=1 passes the program's start-up trace through to stderr;
//     --without-models also runs the program with an empty recognition
//     resource folder (no model sessions), to tell what the sessions cost.
//
// Every run gets its own HOME and XDG folders, so the user's settings are not
// touched and one run's single-instance guard never meets the next one's; a
// run's whole process group is killed once it is measured. The caches folder
// is shared by the runs of one kind and one unmeasured run warms it.

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kMemoryDelay = std::chrono::seconds(3);
constexpr auto kShowTimeout = std::chrono::seconds(60);
constexpr int kMainWindowMinWidth = 600;

struct Sample {
    double showMs = 0;
    double rssMb = 0;
};

pid_t g_xvfb = 0;

void stopXvfb()
{
    if (g_xvfb > 0) {
        ::kill(g_xvfb, SIGTERM);
        ::waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

// Starts a private X server with GLX and points DISPLAY at it.
bool startXvfb()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    g_xvfb = ::fork();
    if (g_xvfb == 0) {
        ::close(fds[0]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty()) {
        stopXvfb();
        return false;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// Resident memory of every process in the group, in MB.
double groupRssMb(pid_t group)
{
    double kb = 0;
    for (const auto &entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        const pid_t pid = std::atoi(name.c_str());
        if (::getpgid(pid) != group)
            continue;
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) {
                kb += std::atof(line.c_str() + 6);
                break;
            }
        }
    }
    return kb / 1024.0;
}

void killGroup(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // Children the program left in its group go too.
    while (::kill(-pid, 0) == 0) {
        ::kill(-pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits for a top-level window at least main-window wide to be mapped.
bool waitForMainWindow(Display *display, Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect)
                continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes)
                && attributes.width >= kMainWindowMinWidth)
                return true;
        }
        pollfd pfd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&pfd, 1, 10);
    }
    return false;
}

std::optional<Sample> runOnce(Display *display, const std::string &exe, const fs::path &root, const fs::path &cache,
                              bool passTrace, const fs::path &ocrResourceDir)
{
    const fs::path home = root / "home";
    fs::remove_all(home);
    for (const char *sub : {"config", "data", "state", "runtime"})
        fs::create_directories(home / sub);
    fs::create_directories(cache);
    ::chmod((home / "runtime").c_str(), 0700);

    XSync(display, True); // drop maps of earlier runs
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        if (!ocrResourceDir.empty())
            ::setenv("TARVEQUILLO_OCR_RESOURCE_DIR", ocrResourceDir.c_str(), 1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        if (!passTrace)
            ::dup2(devNull, STDERR_FILENO);
        ::execl(exe.c_str(), exe.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    std::optional<Sample> sample;
    if (waitForMainWindow(display, start + kShowTimeout)) {
        Sample s;
        s.showMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_until(start + kMemoryDelay);
        s.rssMb = groupRssMb(pid);
        sample = s;
    } else {
        std::fprintf(stderr, "%s showed no main window\n", exe.c_str());
    }
    killGroup(pid);
    fs::remove_all(home);
    return sample;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 7;
    bool withoutModels = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--without-models") == 0) {
            withoutModels = true;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--without-models]\n", argv[0]);
            return 2;
        }
    }
    if (!std::getenv("DISPLAY") && !startXvfb()) {
        std::fprintf(stderr, "no DISPLAY and Xvfb did not start\n");
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open display %s\n", std::getenv("DISPLAY"));
        stopXvfb();
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    const bool trace = std::getenv("TQ_STARTUP_TRACE") != nullptr;
    char pattern[] = "/tmp/tq-startup-bench-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    struct Kind {
        const char *name;
        std::string exe;
        fs::path ocrResourceDir;
        std::vector<double> show, rss;
    };
    std::vector<Kind> kinds = {{"anchor", TQ_ANCHOR_EXE, {}, {}, {}}, {"program", TQ_PROGRAM_EXE, {}, {}, {}}};
    if (withoutModels) {
        // An empty resource folder: the program finds no models and makes no sessions.
        fs::create_directories(root / "no-models");
        kinds.push_back({"no-models", TQ_PROGRAM_EXE, root / "no-models", {}, {}});
    }

    int failures = 0;
    for (int run = -1; run < runs; ++run) { // run -1 warms the caches
        for (Kind &kind : kinds) {
            const auto sample = runOnce(display, kind.exe, root, root / (std::string("cache-") + kind.name),
                                        trace && &kind == &kinds[1], kind.ocrResourceDir);
            if (!sample) {
                ++failures;
                continue;
            }
            if (run < 0)
                continue;
            kind.show.push_back(sample->showMs);
            kind.rss.push_back(sample->rssMb);
            std::printf("run %d %-9s  shown %7.1f ms  rss %6.1f MB\n", run + 1, kind.name, sample->showMs,
                        sample->rssMb);
            std::fflush(stdout);
        }
    }
    XCloseDisplay(display);
    stopXvfb();
    fs::remove_all(root);

    const double anchorShow = median(kinds[0].show), programShow = median(kinds[1].show);
    const double anchorRss = median(kinds[0].rss), programRss = median(kinds[1].rss);
    std::printf("\n%-28s %10s %10s %7s\n", "median", "anchor", "program", "ratio");
    std::printf("%-28s %7.1f ms %7.1f ms %6.2fx\n", "start to a shown window", anchorShow, programShow,
                anchorShow > 0 ? programShow / anchorShow : 0.0);
    std::printf("%-28s %7.1f MB %7.1f MB %6.2fx\n", "resident memory after 3 s", anchorRss, programRss,
                anchorRss > 0 ? programRss / anchorRss : 0.0);
    if (withoutModels) {
        const double bareShow = median(kinds[2].show), bareRss = median(kinds[2].rss);
        std::printf("without the model sessions:\n");
        std::printf("%-28s %7.1f ms %7.1f ms %6.2fx\n", "start to a shown window", anchorShow, bareShow,
                    anchorShow > 0 ? bareShow / anchorShow : 0.0);
        std::printf("%-28s %7.1f MB %7.1f MB %6.2fx\n", "resident memory after 3 s", anchorRss, bareRss,
                    anchorRss > 0 ? bareRss / anchorRss : 0.0);
    }
    return failures ? 1 : 0;
}
