#pragma once

// The parts of a zip package (a .docx) in their order, read and written
// whole with libzip.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ZipPackage
{
public:
    // Largest part and largest package read: a document's parts are far
    // smaller, and a hostile archive must not exhaust memory.
    static constexpr uint64_t kMaxPartBytes = 256ull << 20;
    static constexpr uint64_t kMaxPackageBytes = 1ull << 30;

    bool read(const std::string &path, std::string &error);
    // Writes under a temporary name beside path and renames it into place.
    bool write(const std::string &path, std::string &error) const;

    bool contains(const std::string &name) const { return find(name) != nullptr; }
    const std::vector<uint8_t> *find(const std::string &name) const;
    // Replaces a part's content in place, or adds the part at the end.
    void set(const std::string &name, std::vector<uint8_t> content);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> &parts() const { return m_parts; }

private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_parts;
};
