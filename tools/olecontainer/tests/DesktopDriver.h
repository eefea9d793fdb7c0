#pragma once
// Drives the windows of another process on the test's X display as a user
// and a window manager would: xdotool for pointer and keys, screenshots with
// ImageMagick's import, and the close request a window manager sends.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace desktop {

// Sends WM_DELETE_WINDOW (X11 headers stay in their own file).
bool requestClose(unsigned long window);

inline std::string run(const std::string &command)
{
    std::string out;
    if (FILE *p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline std::string quoted(const std::string &text)
{
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Visible windows whose title is exactly `title`.
inline std::vector<unsigned long> windows(const std::string &title)
{
    std::vector<unsigned long> ids;
    const std::string out = run("xdotool search --onlyvisible --name " + quoted("^" + title + "$"));
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        if (!line.empty())
            ids.push_back(std::stoul(line));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return ids;
}

inline unsigned long window(const std::string &title)
{
    const auto ids = windows(title);
    return ids.empty() ? 0 : ids.front();
}

struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

inline Geometry geometry(unsigned long window)
{
    Geometry g;
    const std::string out = run("xdotool getwindowgeometry --shell " + std::to_string(window));
    auto value = [&](const char *name) {
        const size_t at = out.find(std::string(name) + "=");
        return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + std::string(name).size() + 1);
    };
    g.x = value("X");
    g.y = value("Y");
    g.width = value("WIDTH");
    g.height = value("HEIGHT");
    return g;
}

// Whether the window has drawn itself (a point inside it is not the black
// of the bare display).
inline bool painted(unsigned long window)
{
    const Geometry g = geometry(window);
    const std::string pixel = run("import -window root -crop 1x1+" + std::to_string(g.x + g.width / 2) + "+"
                                  + std::to_string(g.y + g.height - 20) + " txt:-");
    return !pixel.empty() && pixel.find("#000000") == std::string::npos;
}

// Whether the window has the keyboard focus, so that keys sent now reach it.
inline bool focused(unsigned long window)
{
    return std::strtoul(run("xdotool getwindowfocus").c_str(), nullptr, 10) == window;
}

inline void click(int x, int y)
{
    run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

inline void type(const std::string &text)
{
    run("xdotool type --delay 20 " + quoted(text));
}

inline void key(const std::string &keys)
{
    run("xdotool key " + keys);
}

// A screenshot of the whole display into $TQ_SCREENSHOT_DIR/<name>.png, when set.
inline void screenshot(const std::string &name)
{
    if (const char *dir = std::getenv("TQ_SCREENSHOT_DIR"))
        run("import -window root " + quoted(std::string(dir) + "/" + name + ".png"));
}

} // namespace desktop
