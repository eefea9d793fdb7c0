/*
 * Keeps each hive as one text file and gives Registry.cpp two operations on it. load() reads and
 * parses the file without a lock, which works because writers replace it whole by a rename.
 * update() takes a lock, loads the current hive, lets the caller change it and writes it back if
 * it changed, so writers in several processes don't lose each other's work.
 */
#include "platform/registry/RegistryFiles.h"
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegistryFiles {
namespace {

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". "/" and "." give themselves, which is how
// the loops over parents know to stop.
std::string parentOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool makeFolders(const std::string &dir, mode_t mode)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = parentOf(dir);
    if (parent != dir && !makeFolders(parent, mode))
        return false;
    // Another process may have made the folder since the check above, so EEXIST counts as success.
    return ::mkdir(dir.c_str(), mode) == 0 || errno == EEXIST;
}

bool readFile(const std::string &path, std::string &out, bool &missing)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Lets load() tell a hive not yet written from one that can't be read.
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

bool writeAtomically(const std::string &path, const std::string &text, mode_t mode)
{
    // The rename alone keeps the file whole for readers and other writers;
    // a sync per value would make a registration of a few hundred values slow.
    return platform::writeFileAtomically(path, text.data(), text.size(), mode, false);
}

// The machine hive belongs to one account; others only read it. Root would
// pass every mode check, so ownership is what decides.
bool mayWriteMachineHive(const std::string &path)
{
    struct stat st {};
    std::string probe = path;
    // Before the first write there is no file, so the nearest existing folder above it decides by
    // its owner.
    while (::stat(probe.c_str(), &st) != 0) {
        const std::string parent = parentOf(probe);
        if (parent == probe)
            return false;
        probe = parent;
    }
    return st.st_uid == ::geteuid();
}

} // namespace

std::string hivePath(Hive hive)
{
    if (hive == Hive::User) {
        // A variable that is set but empty counts as unset, here and below.
        if (const char *p = std::getenv("TARVEQUILLO_USER_HIVE"); p && *p)
            return p;
        std::string base;
        if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x)
            base = x;
        else if (const char *h = std::getenv("HOME"); h && *h)
            base = std::string(h) + "/.local/share";
        else
            base = "/tmp";
        return base + "/Tarvequillo/Tarvequillo/registry/user.reg";
    }
    if (const char *p = std::getenv("TARVEQUILLO_MACHINE_HIVE"); p && *p)
        return p;
    return "/var/lib/tarvequillo/registry/machine.reg";
}

const char *rootName(Hive hive)
{
    return hive == Hive::User ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

LONG load(Hive hive, RegistryHive &out)
{
    std::string text;
    bool missing = false;
    if (!readFile(hivePath(hive), text, missing)) {
        // A header with no keys makes an empty hive. A missing file is thus a normal start, while
        // an unreadable one returns ERROR_BADDB, which keeps update() from writing an empty hive
        // over it.
        out.parse("Windows Registry Editor Version 5.00\n");
        return missing ? ERROR_SUCCESS : ERROR_BADDB;
    }
    return out.parse(text) ? ERROR_SUCCESS : ERROR_BADDB;
}

// The change function must not call update() for the same hive: the inner call would open the lock
// file anew and wait forever for the outer one.
LONG update(Hive hive, const std::function<LONG(RegistryHive &, bool &changed)> &change)
{
    const std::string path = hivePath(hive);
    if (hive == Hive::Machine && !mayWriteMachineHive(path))
        return ERROR_ACCESS_DENIED;
    if (!makeFolders(parentOf(path), hive == Hive::User ? 0700 : 0755))
        return ERROR_ACCESS_DENIED;
    // The lock needs a file of its own, because the rename puts a new file in the hive's place and
    // a lock on the old one would no longer hold off other writers.
    const std::string lockPath = path + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return ERROR_ACCESS_DENIED;
    while (::flock(lock, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(lock);
            return ERROR_CANTWRITE;
        }
    }
    RegistryHive current(rootName(hive));
    // Loading has to follow the lock; a copy read earlier could miss another writer's change and
    // then overwrite it.
    LONG result = load(hive, current);
    if (result == ERROR_SUCCESS) {
        bool changed = false;
        result = change(current, changed);
        // Nothing is written when the change function fails or reports no change, so its edits to
        // the hive in memory are simply dropped.
        if (result == ERROR_SUCCESS && changed
            && !writeAtomically(path, current.serialize(), hive == Hive::User ? 0600 : 0644))
            result = ERROR_CANTWRITE;
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return result;
}

} // namespace RegistryFiles
