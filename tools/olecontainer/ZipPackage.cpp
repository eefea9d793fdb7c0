/*
 * Loads a whole zip archive into memory as an ordered list of named parts, lets callers look up or
 * replace parts, and writes the list out as a new archive. No archive stays open between calls. A
 * failed read leaves the list empty, and a failed write leaves the file at the target path as it
 * was.
 */
#include "ZipPackage.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

bool ZipPackage::read(const std::string &path, std::string &error)
{
    // Cleared before opening, so even a package that cannot be opened leaves no parts of an
    // earlier one.
    m_parts.clear();
    int code = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        error = path + ": not a readable zip package (" + zipErrorText(code) + ")";
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    uint64_t total = 0;
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE)) {
            error = path + ": an entry of the package cannot be read";
            ok = false;
            break;
        }
        const std::string name = stat.name;
        if (!name.empty() && name.back() == '/')
            continue;  // folder entries carry nothing
        total += stat.size;
        // Tested before the buffer is allocated. Limits are inclusive: four parts of 256 MiB reach
        // exactly 1 GiB and pass, and one more byte fails. The per-part test also catches a size
        // big enough to wrap the sum.
        if (stat.size > kMaxPartBytes || total > kMaxPackageBytes) {
            error = path + ": the part " + name + " is too large";
            ok = false;
            break;
        }
        std::vector<uint8_t> content(stat.size);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_int64_t got = file ? zip_fread(file, content.data(), content.size()) : -1;
        // One more byte must not come: the stated size is the whole part.
        uint8_t extra = 0;
        // Any nonzero result, a further byte or a read error, rejects the part.
        if (file && got == zip_int64_t(content.size()) && zip_fread(file, &extra, 1) != 0)
            got = -1;
        if (file)
            zip_fclose(file);
        if (got != zip_int64_t(content.size())) {
            error = path + ": the part " + name + " cannot be read";
            ok = false;
            break;
        }
        m_parts.emplace_back(name, std::move(content));
    }
    zip_discard(archive);
    if (!ok)
        m_parts.clear();
    return ok;
}

bool ZipPackage::write(const std::string &path, std::string &error) const
{
    // The temporary file sits in the target's directory, so the rename stays on one file system
    // and replaces the target in one step. mkstemp fills in the X's in this string.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = path + ": cannot be written";
        return false;
    }
    // Readable as a file made with open() would be, not only by its owner.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    int code = 0;
    // mkstemp has already created the file, empty, so it is opened for truncation.
    zip_t *archive = zip_open(temp.c_str(), ZIP_TRUNCATE, &code);
    bool ok = archive != nullptr;
    for (const auto &[name, content] : m_parts) {
        if (!ok)
            break;
        // The source borrows the part's bytes without copying them, and libzip reads them only in
        // zip_close, so m_parts must stay unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ok = source && zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0;
        // A successful add hands the source to the archive; after a failed add it is still ours to
        // free.
        if (!ok && source)
            zip_source_free(source);
    }
    if (archive) {
        // The archive is really written here. A failed close leaves it open, so it must still be
        // discarded.
        if (ok)
            ok = zip_close(archive) == 0;
        if (!ok)
            zip_discard(archive);
    }
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        error = path + ": cannot be written";
    }
    return ok;
}

// Returns the first part with exactly this name. The pointer refers into m_parts: adding a part
// with set, or another read, can leave it dangling.
const std::vector<uint8_t> *ZipPackage::find(const std::string &name) const
{
    for (const auto &[partName, content] : m_parts)
        if (partName == name)
            return &content;
    return nullptr;
}

// Replacing in place keeps the part's position, and so the order in which write emits the entries.
void ZipPackage::set(const std::string &name, std::vector<uint8_t> content)
{
    for (auto &[partName, existing] : m_parts)
        if (partName == name) {
            existing = std::move(content);
            return;
        }
    m_parts.emplace_back(name, std::move(content));
}
