/*
 * Finds or makes the per-user folder for class sockets and builds a socket's path from a class id.
 * The base folder and the one inside it are checked again on every request, so a later change of
 * owner or mode is noticed. An empty string carries a failure up to the caller.
 */
#include "platform/com/ComChannelFolder.h"

#include "platform/com/Com.h"
#include "platform/registry/Registry.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::com::channel {

namespace {
// A folder of ours: made when missing, never through a symbolic link.
bool ownFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}
} // namespace

std::string socketFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime == '/' ? runtime : "/tmp/tarvequillo-" + std::to_string(::getuid());
    // lstat follows a link when the path ends in a slash, so "/run/user/1000/" is cut to
    // "/run/user/1000" before ownFolder looks at it.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (!ownFolder(base))
        return {};
    const std::string folder = base + "/tarvequillo-com";
    return ownFolder(folder) ? folder : std::string();
}

std::string classSocketPath(REFCLSID clsid)
{
    const std::string folder = socketFolder();
    return folder.empty() ? folder : folder + "/" + u16ToUtf8(guidString(clsid)) + ".sock";
}

} // namespace tq::com::channel
