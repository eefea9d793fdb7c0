#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A private temporary file for writers that only write to a named file;
// removed with the object.
class ScratchFile
{
public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    // Empty when no file could be made.
    const std::string &path() const { return path_; }
    bool read(std::vector<uint8_t> &bytes) const;

private:
    std::string path_;
};
