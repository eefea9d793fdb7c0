/*
 * Holds a structured storage as a tree of StorageNode objects and serves it through COM objects,
 * each pairing a node with the document around it. Opening a file parses it whole into the tree,
 * after which reads and writes touch memory alone. Writes through a child change the shared tree
 * and mark the shared document dirty, so the root needs no word from its children. The file is
 * written when the root is committed, or released with changes pending. A node's openCount
 * enforces exclusive opening, so it must rise and fall with the objects that hold the node.
 */
#include "platform/storage/StructuredStorage.h"
#include "platform/AtomicFile.h"

#include "platform/com/Com.h"
#include "platform/com/ComObjectBase.h"
#include "platform/storage/StorageTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by the root object and the objects opened below it, so it lives until the last of them is
// gone. A fresh node is neither a storage nor named, which is why the functions that build a new
// tree set both on the root.
struct StorageDocument {
    std::shared_ptr<StorageNode> root = std::make_shared<StorageNode>();
    std::string path;  // empty: held in memory only
    // Cleared only after a successful save, because the root's destructor writes just when it is
    // set.
    bool dirty = false;
};

// Access is a number in the two lowest bits and not a set of flags: STGM_READ is 0, STGM_WRITE 1
// and STGM_READWRITE 2. A test such as mode & STGM_READ could not match, hence the mask and the
// comparisons.
bool writableMode(DWORD mode)
{
    return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE;
}

bool readableMode(DWORD mode)
{
    return (mode & 3) == STGM_READ || (mode & 3) == STGM_READWRITE;
}

// Elements inside a storage are only ever opened exclusively, as on Windows.
HRESULT checkChildMode(DWORD mode)
{
    // STGM_READWRITE | STGM_SHARE_EXCLUSIVE is 0x12: the share bits give 0x10 and the access bits
    // 2, so it passes. A mode without share bits fails, as exclusive access has to be asked for,
    // and an access value of 3 names no mode.
    if ((mode & 0x70) != STGM_SHARE_EXCLUSIVE || (mode & 3) == 3)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

bool saveFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    return platform::writeFileAtomically(path, bytes.data(), bytes.size(), 0644, true);
}

// The caller owns the result and frees it with CoTaskMemFree. Null means that the allocation
// failed.
LPOLESTR taskCopy(const std::u16string &s)
{
    // One unit is added for the terminator and each takes two bytes, so "Equation" needs (8 + 1) *
    // 2 = 18 bytes.
    auto *out = static_cast<char16_t *>(CoTaskMemAlloc((s.size() + 1) * 2));
    if (out) {
        std::copy(s.begin(), s.end(), out);
        out[s.size()] = 0;
    }
    return out;
}

// A cursor over one stream node. The bytes belong to the node, so they stay after this object is
// released, and the next stream opened on the node starts again at position 0.
class MemoryStream final : public ComObjectBase<IStream, IID_IStream>
{
public:
    MemoryStream(std::shared_ptr<StorageDocument> doc, std::shared_ptr<StorageNode> node, DWORD mode)
        : m_doc(std::move(doc))
        , m_node(std::move(node))
        , m_mode(mode)
    {
        // While the count is above zero, the element cannot be opened again, replaced, renamed or
        // destroyed through its parent.
        ++m_node->openCount;
    }
    ~MemoryStream() override { --m_node->openCount; }

    HRESULT Read(void *buffer, ULONG count, ULONG *read) override
    {
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        if (!readableMode(m_mode))
            return STG_E_ACCESSDENIED;
        const auto &data = m_node->data;
        // Seek may leave the position past the end, where the plain subtraction would wrap round
        // to a huge number.
        const uint64_t available = m_position < data.size() ? data.size() - m_position : 0;
        // A request beyond the end is cut and still succeeds, so callers must look at the count:
        // at position 3 of 5 bytes, a request for 8 gives 2 and moves the position to 5.
        const ULONG n = ULONG(std::min<uint64_t>(count, available));
        if (n)
            std::memcpy(buffer, data.data() + m_position, n);
        m_position += n;
        if (read)
            *read = n;
        return S_OK;
    }
    HRESULT Write(const void *buffer, ULONG count, ULONG *written) override
    {
        if (written)
            *written = 0;
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        if (!writableMode(m_mode))
            return STG_E_ACCESSDENIED;
        // Tested before anything changes, so a refused write leaves both the data and the position
        // as they were.
        if (m_position + count > kMaxStorageStreamBytes)
            return STG_E_MEDIUMFULL;
        auto &data = m_node->data;
        // New bytes are zero, so writing after a seek past the end leaves a zeroed gap: 3 bytes at
        // position 10 of a 4-byte stream make 13 bytes, with 4 to 9 being zero.
        if (data.size() < m_position + count)
            data.resize(size_t(m_position + count));
        // The buffer may be null when count is 0, and memcpy must not be given a null pointer.
        if (count)
            std::memcpy(data.data() + m_position, buffer, count);
        m_position += count;
        m_doc->dirty = true;
        if (written)
            *written = count;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) override
    {
        int64_t base = 0;
        if (origin == STREAM_SEEK_CUR)
            base = int64_t(m_position);
        else if (origin == STREAM_SEEK_END)
            base = int64_t(m_node->data.size());
        else if (origin != STREAM_SEEK_SET)
            return STG_E_INVALIDFUNCTION;
        // The move is signed: -2 from the end of 10 bytes gives 8. A target before the start is
        // refused and leaves the position alone; one past the end is accepted without making the
        // stream longer.
        const int64_t target = base + move.QuadPart;
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        m_position = uint64_t(target);
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        if (!writableMode(m_mode))
            return STG_E_ACCESSDENIED;
        if (size.QuadPart > kMaxStorageStreamBytes)
            return STG_E_MEDIUMFULL;
        // Cuts the tail or appends zeros. The position stays put, so after a cut it may lie past
        // the end, which Read takes as nothing left.
        m_node->data.resize(size_t(size.QuadPart));
        m_doc->dirty = true;
        return S_OK;
    }
    HRESULT CopyTo(IStream *target, ULARGE_INTEGER count, ULARGE_INTEGER *read, ULARGE_INTEGER *written) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        const auto &data = m_node->data;
        const uint64_t available = m_position < data.size() ? data.size() - m_position : 0;
        const uint64_t n = std::min<uint64_t>(count.QuadPart, available);
        ULONG done = 0;
        // The target receives the node's bytes directly, limited to what remains after the
        // position. With nothing left it is not called and the result is S_OK.
        const HRESULT hr = n ? target->Write(data.data() + m_position, ULONG(n), &done) : S_OK;
        m_position += n;
        if (read)
            read->QuadPart = n;
        if (written)
            written->QuadPart = done;
        return hr;
    }
    // Write has already changed the node, so there is nothing to flush here; reaching the disk is
    // the root storage's job.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG *stat, DWORD flags) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_node->data.size();
        stat->grfMode = m_mode;
        // The name is task memory that the caller must free, so callers that want only the size
        // pass STATFLAG_NONAME.
        if (!(flags & STATFLAG_NONAME))
            stat->pwcsName = taskCopy(m_node->name);
        return S_OK;
    }
    HRESULT Clone(IStream **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

private:
    std::shared_ptr<StorageDocument> m_doc;
    std::shared_ptr<StorageNode> m_node;
    DWORD m_mode;
    uint64_t m_position = 0;
};

// Copies the subtree recursively into new nodes whose openCount starts at 0, so later changes on
// one side do not show on the other. A child of the same name in the target is replaced whole, not
// merged; its other children stay.
void deepCopyChildren(const StorageNode &from, StorageNode &to)
{
    for (const auto &child : from.children) {
        auto copy = std::make_shared<StorageNode>();
        copy->name = child->name;
        copy->isStorage = child->isStorage;
        copy->clsid = child->clsid;
        copy->stateBits = child->stateBits;
        copy->data = child->data;
        deepCopyChildren(*child, *copy);
        // The namesake has to go first: lookups return the first match, and the copy is appended
        // at the end, so the old element would hide it.
        to.children.erase(std::remove_if(to.children.begin(), to.children.end(),
                                         [&](const auto &c) { return storageNamesEqual(c->name, copy->name); }),
                          to.children.end());
        to.children.push_back(std::move(copy));
    }
}

// One open storage over a node. The checks for creating and opening sit in createElement and
// openElement, and the interface methods wrap the node these yield. Only an object with m_root set
// writes the file.
class MemoryStorage final : public ComObjectBase<IStorage, IID_IStorage>
{
public:
    MemoryStorage(std::shared_ptr<StorageDocument> doc, std::shared_ptr<StorageNode> node, DWORD mode, bool root)
        : m_doc(std::move(doc))
        , m_node(std::move(node))
        , m_mode(mode)
        , m_root(root)
    {
        ++m_node->openCount;
    }
    ~MemoryStorage() override
    {
        --m_node->openCount;
        // The last release of a file's root writes what changed.
        if (m_root && m_doc->dirty && !m_doc->path.empty())
            commitFile();
    }

    StorageDocument &document() { return *m_doc; }
    StorageNode &node() { return *m_node; }

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream **out) override
    {
        std::shared_ptr<StorageNode> node;
        const HRESULT hr = createElement(name, mode, false, node);
        if (FAILED(hr))
            return out ? (*out = nullptr, hr) : hr;
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = new MemoryStream(m_doc, node, mode);
        return S_OK;
    }
    HRESULT OpenStream(LPCOLESTR name, void *, DWORD mode, DWORD, IStream **out) override
    {
        std::shared_ptr<StorageNode> node;
        const HRESULT hr = openElement(name, mode, false, node);
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (FAILED(hr))
            return hr;
        *out = new MemoryStream(m_doc, node, mode);
        return S_OK;
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage **out) override
    {
        std::shared_ptr<StorageNode> node;
        const HRESULT hr = createElement(name, mode, true, node);
        if (FAILED(hr))
            return out ? (*out = nullptr, hr) : hr;
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = new MemoryStorage(m_doc, node, mode, false);
        return S_OK;
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage *, DWORD mode, void *, DWORD, IStorage **out) override
    {
        std::shared_ptr<StorageNode> node;
        const HRESULT hr = openElement(name, mode, true, node);
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (FAILED(hr))
            return hr;
        *out = new MemoryStorage(m_doc, node, mode, false);
        return S_OK;
    }
    HRESULT CopyTo(DWORD, const IID *, void *, IStorage *target) override
    {
        // The copy works on nodes and not through the interface, so the target must be of this
        // class. Another implementation gives STG_E_INVALIDFUNCTION and null gives
        // STG_E_INVALIDPOINTER.
        auto *to = dynamic_cast<MemoryStorage *>(target);
        if (!to)
            return target ? STG_E_INVALIDFUNCTION : STG_E_INVALIDPOINTER;
        if (!writableMode(to->m_mode))
            return STG_E_ACCESSDENIED;
        // Copying a node onto itself would erase entries from the very vector that
        // deepCopyChildren is walking.
        if (to->m_node == m_node)
            return S_OK;
        deepCopyChildren(*m_node, *to->m_node);
        to->m_node->clsid = m_node->clsid;
        to->m_doc->dirty = true;
        return S_OK;
    }
    HRESULT MoveElementTo(LPCOLESTR, IStorage *, LPCOLESTR, DWORD) override { return STG_E_INVALIDFUNCTION; }
    // A substorage has nothing to do, as its changes already sit in the shared tree and reach the
    // file with the root. The root writes even when nothing is dirty, which is how
    // StgCreateDocfile produces its first file.
    HRESULT Commit(DWORD) override
    {
        if (m_root && !m_doc->path.empty() && writableMode(m_mode))
            return commitFile();
        return S_OK;
    }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void *, DWORD, IEnumSTATSTG **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT DestroyElement(LPCOLESTR name) override
    {
        if (!name)
            return STG_E_INVALIDPOINTER;
        if (!writableMode(m_mode))
            return STG_E_ACCESSDENIED;
        auto &children = m_node->children;
        for (auto it = children.begin(); it != children.end(); ++it)
            if (storageNamesEqual((*it)->name, name)) {
                // Whoever holds the element open would otherwise go on writing to a node that is
                // no longer in the tree, and those writes would be lost.
                if ((*it)->openCount > 0)
                    return STG_E_ACCESSDENIED;
                children.erase(it);
                m_doc->dirty = true;
                return S_OK;
            }
        return STG_E_FILENOTFOUND;
    }
    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override
    {
        if (!oldName || !newName)
            return STG_E_INVALIDPOINTER;
        if (!validStorageName(newName))
            return STG_E_INVALIDNAME;
        if (!writableMode(m_mode))
            return STG_E_ACCESSDENIED;
        auto node = m_node->child(oldName);
        if (!node)
            return STG_E_FILENOTFOUND;
        // Settled before the name changes, so that two siblings cannot end up with equal names.
        if (m_node->child(newName))
            return STG_E_FILEALREADYEXISTS;
        if (node->openCount > 0)
            return STG_E_ACCESSDENIED;
        node->name = newName;
        m_doc->dirty = true;
        return S_OK;
    }
    HRESULT SetElementTimes(LPCOLESTR, const FILETIME *, const FILETIME *, const FILETIME *) override { return S_OK; }
    HRESULT SetClass(REFCLSID clsid) override
    {
        if (!writableMode(m_mode))
            return STG_E_ACCESSDENIED;
        m_node->clsid = clsid;
        m_doc->dirty = true;
        return S_OK;
    }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override
    {
        if (!writableMode(m_mode))
            return STG_E_ACCESSDENIED;
        // Only bits set in mask change: with state 1100, mask 0110 and bits 0010 in binary, 1000
        // is kept, 0010 is added and the result is 1010.
        m_node->stateBits = (m_node->stateBits & ~mask) | (bits & mask);
        return S_OK;
    }
    HRESULT Stat(STATSTG *stat, DWORD flags) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STORAGE;
        stat->clsid = m_node->clsid;
        stat->grfMode = m_mode;
        stat->grfStateBits = m_node->stateBits;
        // The root of a file reports the file's path, while other storages report their element
        // name.
        if (!(flags & STATFLAG_NONAME))
            stat->pwcsName = taskCopy(m_root && !m_doc->path.empty() ? utf8ToU16(m_doc->path) : m_node->name);
        return S_OK;
    }

private:
    // On success the new node is already linked into the tree. The checks come before the first
    // change, so a refusal leaves the old element in place.
    HRESULT createElement(LPCOLESTR name, DWORD mode, bool storage, std::shared_ptr<StorageNode> &out)
    {
        if (!name)
            return STG_E_INVALIDPOINTER;
        if (!validStorageName(name))
            return STG_E_INVALIDNAME;
        if (const HRESULT hr = checkChildMode(mode); FAILED(hr))
            return hr;
        if (!writableMode(m_mode))
            return STG_E_ACCESSDENIED;
        auto &children = m_node->children;
        for (auto it = children.begin(); it != children.end(); ++it)
            if (storageNamesEqual((*it)->name, name)) {
                // STGM_CREATE replaces an element of that name, stream or storage, along with all
                // below it. Without the flag an existing name is an error.
                if (!(mode & STGM_CREATE))
                    return STG_E_FILEALREADYEXISTS;
                if ((*it)->openCount > 0)
                    return STG_E_ACCESSDENIED;
                // Erasing invalidates the iterator, so the loop must end here; names are unique,
                // so there is no second match to look for.
                children.erase(it);
                break;
            }
        out = std::make_shared<StorageNode>();
        out->name = name;
        out->isStorage = storage;
        children.push_back(out);
        m_doc->dirty = true;
        return S_OK;
    }
    // A node may be left in out even when opening is refused, so callers must go by the result.
    HRESULT openElement(LPCOLESTR name, DWORD mode, bool storage, std::shared_ptr<StorageNode> &out)
    {
        if (!name)
            return STG_E_INVALIDPOINTER;
        if (const HRESULT hr = checkChildMode(mode); FAILED(hr))
            return hr;
        if (mode & STGM_CREATE)
            return STG_E_INVALIDFLAG;
        out = m_node->child(name);
        if (!out || out->isStorage != storage)
            return STG_E_FILENOTFOUND;
        // A child cannot be given more access than its parent, which keeps a tree whose root was
        // opened for reading from being changed below it.
        if (writableMode(mode) && !writableMode(m_mode))
            return STG_E_ACCESSDENIED;
        // This holds for readers too: a second open fails even when both sides only want to read.
        if (out->openCount > 0)
            return STG_E_ACCESSDENIED;
        return S_OK;
    }
    HRESULT commitFile()
    {
        std::vector<uint8_t> bytes;
        // Starts at the document's root, so one commit saves the full tree. On failure dirty keeps
        // its value, and pending changes are tried again by the next commit or the root's
        // destructor.
        if (!writeCompoundFile(*m_doc->root, bytes) || !saveFile(m_doc->path, bytes))
            return STG_E_WRITEFAULT;
        m_doc->dirty = false;
        return S_OK;
    }

    std::shared_ptr<StorageDocument> m_doc;
    std::shared_ptr<StorageNode> m_node;
    DWORD m_mode;
    bool m_root;
};

} // namespace

std::shared_ptr<StorageNode> StorageNode::child(const std::u16string &childName) const
{
    for (const auto &c : children)
        if (storageNamesEqual(c->name, childName))
            return c;
    return nullptr;
}

// Folds only a to z, where 'a' (97) less 32 is 'A' (65). ObjectPool thus equals OBJECTPOOL, while
// accented letters that differ in case stay different.
bool storageNamesEqual(const std::u16string &a, const std::u16string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

bool validStorageName(const std::u16string &name)
{
    // The length counts UTF-16 units. A compound file's directory entry has room for 32 with the
    // terminator, which leaves 31.
    if (name.empty() || name.size() > 31)
        return false;
    return name.find_first_of(u"/\\:!") == std::u16string::npos;
}

// The document gets no path, so releasing the root discards the content; stgSaveToBytes has to be
// called before that to keep it.
HRESULT stgCreateOnMemory(IStorage **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    auto doc = std::make_shared<StorageDocument>();
    doc->root->isStorage = true;
    doc->root->name = u"Root Entry";
    *out = new MemoryStorage(doc, doc->root, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true);
    return S_OK;
}

HRESULT stgOpenOnMemory(const uint8_t *data, size_t size, IStorage **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    auto doc = std::make_shared<StorageDocument>();
    if (!readCompoundFile(data, size, *doc->root))
        return STG_E_INVALIDHEADER;
    *out = new MemoryStorage(doc, doc->root, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true);
    return S_OK;
}

HRESULT stgSaveToBytes(IStorage *storage, std::vector<uint8_t> &out)
{
    auto *s = dynamic_cast<MemoryStorage *>(storage);
    if (!s)
        return STG_E_INVALIDPOINTER;
    // A temporary root lets a substorage be saved as a compound file of its own, and leaves the
    // live tree and its dirty flag untouched.
    StorageNode root;
    root.isStorage = true;
    root.clsid = s->node().clsid;
    deepCopyChildren(s->node(), root);
    return writeCompoundFile(root, out) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT StgCreateDocfile(LPCOLESTR path, DWORD mode, DWORD, IStorage **out)
{
    if (!out || !path)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    const std::string file = u16ToUtf8(path);
    struct stat st {};
    if (!(mode & STGM_CREATE) && ::stat(file.c_str(), &st) == 0)
        return STG_E_FILEALREADYEXISTS;
    auto doc = std::make_shared<StorageDocument>();
    doc->root->isStorage = true;
    doc->root->name = u"Root Entry";
    doc->path = file;
    auto *storage = new MemoryStorage(doc, doc->root, mode, true);
    // Writing the empty tree now makes a path that cannot be written fail here, while the caller
    // can still be told, and not at the final release.
    if (FAILED(storage->Commit(STGC_DEFAULT))) {
        // Without a path the destructor run by Release has no file to save to.
        doc->path.clear();
        storage->Release();
        return STG_E_ACCESSDENIED;
    }
    *out = storage;
    return S_OK;
}

HRESULT StgOpenStorage(LPCOLESTR path, IStorage *, DWORD mode, void *, DWORD, IStorage **out)
{
    if (!out || !path)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    const std::string file = u16ToUtf8(path);
    FILE *f = std::fopen(file.c_str(), "rb");
    if (!f)
        return STG_E_FILENOTFOUND;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.insert(bytes.end(), buf, buf + n);
        // Tested after each block, so reading stops at most 64 KiB past the limit instead of
        // taking in all of an oversized file.
        if (bytes.size() > kMaxCompoundFileBytes) {
            std::fclose(f);
            return STG_E_DOCFILECORRUPT;
        }
    }
    std::fclose(f);
    auto doc = std::make_shared<StorageDocument>();
    if (!readCompoundFile(bytes.data(), bytes.size(), *doc->root))
        return STG_E_INVALIDHEADER;
    doc->path = file;
    *out = new MemoryStorage(doc, doc->root, mode, true);
    return S_OK;
}

HRESULT WriteClassStg(IStorage *storage, REFCLSID clsid)
{
    return storage ? storage->SetClass(clsid) : E_INVALIDARG;
}

HRESULT ReadClassStg(IStorage *storage, CLSID *out)
{
    if (!storage || !out)
        return E_INVALIDARG;
    STATSTG stat{};
    // Leaving out the name means there is no task memory to free here. The output is written only
    // on success.
    const HRESULT hr = storage->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr))
        *out = stat.clsid;
    return hr;
}

bool stgReadStream(IStorage *storage, LPCOLESTR name, std::vector<uint8_t> &out, uint64_t limit)
{
    IStream *stream = nullptr;
    if (!storage || FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return false;
    STATSTG stat{};
    // The size is held against the limit before the vector grows to it.
    bool ok = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart <= limit;
    if (ok) {
        out.resize(size_t(stat.cbSize.QuadPart));
        ULONG read = 0;
        // An empty stream succeeds without a Read. A short read still returns S_OK, so the count
        // has to be compared as well.
        ok = out.empty() || (SUCCEEDED(stream->Read(out.data(), ULONG(out.size()), &read)) && read == out.size());
    }
    stream->Release();
    return ok;
}

HRESULT stgWriteStream(IStorage *storage, LPCOLESTR name, const std::vector<uint8_t> &data)
{
    IStream *stream = nullptr;
    if (!storage)
        return E_INVALIDARG;
    // STGM_CREATE drops any earlier stream of that name, so no old tail remains when the new data
    // is shorter. The call fails while that stream is open.
    HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    hr = data.empty() ? S_OK : stream->Write(data.data(), ULONG(data.size()), &written);
    if (SUCCEEDED(hr) && written != data.size())
        hr = STG_E_WRITEFAULT;
    stream->Release();
    return hr;
}
