#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

// Writes a whole file under a temporary name beside it and renames it into
// place, so readers and other writers only ever see the old or the new file.
// `sync` flushes the data before the rename (documents); settings that are
// written value by value skip it to stay quick.
inline bool writeFileAtomically(const std::string &path, const void *data, size_t size, mode_t mode, bool sync)
{
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const char *bytes = static_cast<const char *>(data);
    size_t at = 0;
    while (at < size) {
        const ssize_t n = ::write(fd, bytes + at, size - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        at += size_t(n);
    }
    if ((sync && ::fsync(fd) != 0) || ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace platform
