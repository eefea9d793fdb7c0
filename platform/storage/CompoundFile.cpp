/*
 * Converts between the bytes of an OLE compound file and a tree of StorageNode, using libgsf.
 * Reading opens the bytes as an infile and copies storages, streams and class ids recursively into
 * nodes, within limits on depth, element count and size. Writing walks the tree into an in-memory
 * output and copies the finished bytes out. Each libgsf object is released on the failure paths as
 * well as on success.
 */
#include "platform/storage/StorageTree.h"

#include "platform/storage/StructuredStorage.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <mutex>

namespace {

constexpr int kMaxDepth = 32;
constexpr size_t kMaxElements = 100000;

void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// elements and total are shared by the whole recursion, so the limits apply to the file and not to
// each storage. The root's children are read at depth 0.
bool readChildren(GsfInfile *dir, StorageNode &node, int depth, size_t &elements, uint64_t &total)
{
    if (depth > kMaxDepth)
        return false;
    const int count = gsf_infile_num_children(dir);
    for (int i = 0; i < count; ++i) {
        if (++elements > kMaxElements)
            return false;
        GsfInput *in = gsf_infile_child_by_index(dir, i);
        if (!in)
            return false;
        auto child = std::make_shared<StorageNode>();
        const char *name = gsf_input_name(in);
        child->name = utf8ToU16(name ? name : "");
        bool ok = true;
        // A stream can be an infile object too; libgsf reports a negative child count for it. An
        // empty storage reports 0 and stays a storage.
        if (GSF_IS_INFILE(in) && gsf_infile_num_children(GSF_INFILE(in)) >= 0) {
            child->isStorage = true;
            guint8 id[16];
            if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(in), id))
                std::memcpy(&child->clsid, id, 16);
            ok = readChildren(GSF_INFILE(in), *child, depth + 1, elements, total);
        } else {
            const gsf_off_t size = gsf_input_size(in);
            total += uint64_t(size < 0 ? 0 : size);
            // Checked before the resize, so a size claimed by the file cannot cause an allocation
            // beyond the limits.
            if (size < 0 || uint64_t(size) > kMaxStorageStreamBytes || total > kMaxCompoundFileBytes) {
                ok = false;
            } else {
                child->data.resize(size_t(size));
                if (size > 0 && !gsf_input_read(in, size_t(size), child->data.data()))
                    ok = false;
            }
        }
        // Released before the result is tested, so the failure path does not leak it.
        g_object_unref(in);
        if (!ok)
            return false;
        node.children.push_back(std::move(child));
    }
    return true;
}

// Each child is closed before the next one is created. An empty stream is still created, just
// without a write.
bool writeChildren(GsfOutfile *dir, const StorageNode &node)
{
    for (const auto &child : node.children) {
        const std::string name = u16ToUtf8(child->name);
        GsfOutput *out = gsf_outfile_new_child(dir, name.c_str(), child->isStorage);
        if (!out)
            return false;
        bool ok = true;
        if (child->isStorage) {
            guint8 id[16];
            std::memcpy(id, &child->clsid, 16);
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out), id);
            ok = writeChildren(GSF_OUTFILE(out), *child);
        } else if (!child->data.empty()) {
            ok = gsf_output_write(out, child->data.size(), child->data.data());
        }
        // The close comes first in the expression so that it runs even after a failed write.
        ok = gsf_output_close(out) && ok;
        g_object_unref(out);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool readCompoundFile(const uint8_t *data, size_t size, StorageNode &root)
{
    initGsf();
    if (!data || size < 512 || size > kMaxCompoundFileBytes)
        return false;
    // FALSE leaves the buffer with the caller. That suffices because the nodes hold copies and the
    // infile is gone before this function returns.
    GsfInput *input = gsf_input_memory_new(data, gsf_off_t(size), FALSE);
    if (!input)
        return false;
    GError *error = nullptr;
    GsfInfile *ole = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (!ole) {
        if (error)
            g_error_free(error);
        return false;
    }
    // Until here a failure leaves root untouched; a later one leaves it without children but with
    // its name and class id.
    root = StorageNode{};
    root.isStorage = true;
    root.name = u"Root Entry";
    guint8 id[16];
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole), id))
        std::memcpy(&root.clsid, id, 16);
    size_t elements = 0;
    uint64_t total = 0;
    const bool ok = readChildren(ole, root, 0, elements, total);
    g_object_unref(ole);
    if (!ok)
        root.children.clear();
    return ok;
}

bool writeCompoundFile(const StorageNode &root, std::vector<uint8_t> &out)
{
    initGsf();
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(memory);
    if (!ole) {
        g_object_unref(memory);
        return false;
    }
    guint8 id[16];
    std::memcpy(id, &root.clsid, 16);
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole), id);
    bool ok = writeChildren(ole, root);
    // Closing completes the file in memory, so it must come before the bytes are fetched.
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    if (ok) {
        const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        const gsf_off_t size = gsf_output_size(memory);
        // The bytes belong to the memory output, so they are copied before its release. On failure
        // out keeps its old contents.
        out.assign(bytes, bytes + size);
    }
    g_object_unref(memory);
    return ok;
}
