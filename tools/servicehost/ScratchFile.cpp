/*
 * Creates an empty temporary file under a unique name, keeps only its path and removes the file
 * when the object goes.
 */
#include "tools/servicehost/ScratchFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

ScratchFile::ScratchFile()
{
    std::string name = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/servicehost-XXXXXX";
    // mkstemp fills in the X's in place and creates the file, so the name is taken before a writer
    // opens it.
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
        ::close(fd);
        path_ = name;
    }
}

ScratchFile::~ScratchFile()
{
    if (!path_.empty())
        std::remove(path_.c_str());
}

bool ScratchFile::read(std::vector<uint8_t> &bytes) const
{
    // An empty path fails to open, so read() returns false when no file was made.
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
