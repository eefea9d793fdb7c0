/*
 * Answers the Win32 registry calls from two hives, the user's and the machine's. A handle holds
 * just a root and a path; locate() joins it with a sub-key, then reads go through readView(),
 * which loads the hives afresh, and writes go through writeTarget() and RegistryFiles::update().
 * Nothing is cached between calls, so a handle can outlive its key and a later call sees what
 * other processes wrote. The classes root is a view: reads look in both hives, writes go to the
 * machine's.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryFiles.h"

#include <optional>

using RegistryFiles::Hive;

// Made by makeHandle() and freed by RegCloseKey(). It points at nothing in a hive, so deleting the
// key leaves the handle valid; later calls just fail to find the path.
struct HKEY__ {
    uintptr_t root;  // one of the predefined handles' values
    std::vector<std::u16string> path;
};

namespace {

const std::vector<std::u16string> kClasses{u"Software", u"Classes"};

// The predefined handles are numbers in pointer form with no object behind them, so this test must
// come before a handle is dereferenced or deleted.
bool isPredefined(HKEY key)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(key);
    return v >= 0x80000000u && v <= 0x80000002u;
}

struct Location {
    uintptr_t root = 0;
    std::vector<std::u16string> path;
};

// Gives the full place of subKey under the handle, or nothing for a null handle. It doesn't check
// that the key exists. A null subKey means the handle's own key.
std::optional<Location> locate(HKEY key, LPCWSTR subKey)
{
    if (!key)
        return std::nullopt;
    Location at;
    if (isPredefined(key)) {
        at.root = reinterpret_cast<uintptr_t>(key);
    } else {
        at.root = key->root;
        at.path = key->path;
    }
    if (subKey)
        for (auto &part : splitRegistryPath(subKey))
            at.path.push_back(part);
    return at;
}

std::vector<std::u16string> concat(const std::vector<std::u16string> &a, const std::vector<std::u16string> &b)
{
    std::vector<std::u16string> out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Where a write to this location goes: classes writes land in the machine hive.
std::pair<Hive, std::vector<std::u16string>> writeTarget(const Location &at)
{
    switch (at.root) {
    case 0x80000001u:
        return {Hive::User, at.path};
    case 0x80000002u:
        return {Hive::Machine, at.path};
    // The classes root, the remaining case: a path of .txt becomes Software, Classes, .txt in the
    // machine hive.
    default:
        return {Hive::Machine, concat(kClasses, at.path)};
    }
}

// The keys a read sees, most significant first: classes reads see the user's
// classes over the machine's.
struct ReadView {
    RegistryHive user{"HKEY_CURRENT_USER"};
    RegistryHive machine{"HKEY_LOCAL_MACHINE"};
    // These point into the two hives above, so they are good only while this same view lives and
    // its hives stay unchanged.
    std::vector<const RegistryKey *> keys;
};

// Loads just the hives the root needs. A key found in neither is no error here: keys stays empty
// and each caller decides what that means.
LONG readView(const Location &at, ReadView &view)
{
    if (at.root == 0x80000001u || at.root == 0x80000000u) {
        if (const LONG r = RegistryFiles::load(Hive::User, view.user); r != ERROR_SUCCESS)
            return r;
    }
    if (at.root == 0x80000002u || at.root == 0x80000000u) {
        if (const LONG r = RegistryFiles::load(Hive::Machine, view.machine); r != ERROR_SUCCESS)
            return r;
    }
    if (at.root == 0x80000001u) {
        if (auto *k = view.user.find(at.path))
            view.keys.push_back(k);
    } else if (at.root == 0x80000002u) {
        if (auto *k = view.machine.find(at.path))
            view.keys.push_back(k);
    } else {
        // The user's key goes in first; RegQueryValueExW() takes the front one and enumeration
        // lists its sub-keys first.
        if (auto *k = view.user.find(concat(kClasses, at.path)))
            view.keys.push_back(k);
        if (auto *k = view.machine.find(concat(kClasses, at.path)))
            view.keys.push_back(k);
    }
    return ERROR_SUCCESS;
}

HKEY makeHandle(const Location &at)
{
    return new HKEY__{at.root, at.path};
}

} // namespace

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void *, PHKEY result,
                     DWORD *disposition)
{
    auto at = locate(key, subKey);
    // A bad handle is reported ahead of a missing result pointer.
    if (!at || !result)
        return at ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    auto [hive, path] = writeTarget(*at);
    bool created = false;
    // A structured binding can't be captured by plain reference before C++20, hence the named
    // capture of path.
    const LONG r = RegistryFiles::update(hive, [&, &path = path](RegistryHive &h, bool &changed) {
        RegistryKey *k = &h.root();
        for (const auto &part : path) {
            // This must be asked before ensureChild(), after which the part exists either way. One
            // new part anywhere along the path counts as created.
            if (!k->child(part))
                created = changed = true;
            k = k->ensureChild(part);
        }
        return ERROR_SUCCESS;
    });
    // The handle below is made from the caller's location and not from the hive path, so one under
    // the classes root still reads both hives.
    if (r != ERROR_SUCCESS)
        return r;
    *result = makeHandle(*at);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    auto at = locate(key, subKey);
    if (!at || !result)
        return at ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    ReadView view;
    if (const LONG r = readView(*at, view); r != ERROR_SUCCESS)
        return r;
    // A root itself can be opened even when its hive holds nothing.
    if (view.keys.empty() && !at->path.empty())
        return ERROR_FILE_NOT_FOUND;
    *result = makeHandle(*at);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    // Closing a predefined handle succeeds and does nothing.
    if (!isPredefined(key))
        delete key;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE *data, DWORD size)
{
    auto at = locate(key, nullptr);
    if (!at)
        return ERROR_INVALID_HANDLE;
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    auto [hive, path] = writeTarget(*at);
    RegistryValue value;
    // A null name means the key's default value, stored under the empty name.
    value.name = valueName ? std::u16string(valueName) : std::u16string();
    value.type = type;
    if (size)
        value.data.assign(data, data + size);
    return RegistryFiles::update(hive, [&, &path = path](RegistryHive &h, bool &changed) {
        RegistryKey *k = &h.root();
        // Creates missing parts, so setting a value through a handle whose key has been deleted
        // brings the key back.
        for (const auto &part : path)
            k = k->ensureChild(part);
        // The value is moved out, which relies on update() running this function at most once.
        k->setValue(std::move(value));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD *, DWORD *type, BYTE *data, DWORD *size)
{
    auto at = locate(key, nullptr);
    if (!at)
        return ERROR_INVALID_HANDLE;
    // Without a size the room in the buffer is unknown.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    ReadView view;
    if (const LONG r = readView(*at, view); r != ERROR_SUCCESS)
        return r;
    if (view.keys.empty())
        return ERROR_FILE_NOT_FOUND;
    // The most significant key that exists answers, as classes keys do.
    const RegistryValue *v = view.keys.front()->value(valueName ? std::u16string(valueName) : std::u16string());
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = v->type;
    if (!size)
        return ERROR_SUCCESS;
    const DWORD needed = DWORD(v->data.size());
    // The caller's room is saved before the needed size overwrites it. For a 10-byte value and
    // room for 4, the caller gets ERROR_MORE_DATA, a size of 10 and an untouched buffer.
    const DWORD room = *size;
    *size = needed;
    // A size without a buffer is a question for the length and succeeds.
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::copy(v->data.begin(), v->data.end(), data);
    return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    auto at = locate(key, nullptr);
    if (!at)
        return ERROR_INVALID_HANDLE;
    // Only the write target is searched: under the classes root that is the machine hive, so a
    // value held just in the user's classes gives ERROR_FILE_NOT_FOUND.
    auto [hive, path] = writeTarget(*at);
    return RegistryFiles::update(hive, [&, &path = path](RegistryHive &h, bool &changed) {
        RegistryKey *k = h.find(path);
        if (!k || !k->removeValue(valueName ? std::u16string(valueName) : std::u16string()))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

namespace {

// Shared by both delete calls. Without tree, a key with sub-keys is refused; with tree and no
// sub-key named, the handle's own key is emptied but kept.
LONG deleteKey(HKEY key, LPCWSTR subKey, bool tree)
{
    auto at = locate(key, subKey);
    if (!at)
        return ERROR_INVALID_HANDLE;
    auto [hive, path] = writeTarget(*at);
    const bool wholeSubKey = subKey && !splitRegistryPath(subKey).empty();
    return RegistryFiles::update(hive, [&, &path = path](RegistryHive &h, bool &changed) {
        RegistryKey *k = h.find(path);
        if (!k)
            return ERROR_FILE_NOT_FOUND;
        if (!tree && !k->subkeys.empty())
            return ERROR_KEY_HAS_CHILDREN;
        if (tree && !wholeSubKey) {
            // No sub-key named: the key stays, its contents go.
            k->subkeys.clear();
            k->values.clear();
        } else {
            // A hive's root has no parent to be removed from, and the two lines below need at
            // least one part in the path.
            if (path.empty())
                return ERROR_ACCESS_DENIED;
            // The parent is certain to exist, since the full path was found above.
            RegistryKey *parent = h.find(std::vector<std::u16string>(path.begin(), path.end() - 1));
            parent->removeChild(path.back());
        }
        changed = true;
        return ERROR_SUCCESS;
    });
}

} // namespace

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    // Without a named sub-key the handle's own key would be the one deleted.
    if (!subKey || splitRegistryPath(subKey).empty())
        return ERROR_INVALID_PARAMETER;
    return deleteKey(key, subKey, false);
}

LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey)
{
    return deleteKey(key, subKey, true);
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD *nameLength, DWORD *, LPWSTR, DWORD *, void *)
{
    auto at = locate(key, nullptr);
    if (!at)
        return ERROR_INVALID_HANDLE;
    if (!name || !nameLength)
        return ERROR_INVALID_PARAMETER;
    ReadView view;
    if (const LONG r = readView(*at, view); r != ERROR_SUCCESS)
        return r;
    std::vector<std::u16string> names;
    // Joins the sub-keys of both hives, the user's first, and lists a name found in both once. The
    // list is rebuilt on each call, so deleting the key at index 0 moves the next one to index 0.
    for (const RegistryKey *k : view.keys)
        for (const auto &child : k->subkeys) {
            bool seen = false;
            for (const auto &n : names)
                seen = seen || registryNamesEqual(n, child->name);
            if (!seen)
                names.push_back(child->name);
        }
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    const std::u16string &n = names[index];
    // The length going in counts the NUL, the one coming back on success doesn't: a name of 3
    // characters needs 4 and returns 3.
    if (*nameLength < n.size() + 1) {
        *nameLength = DWORD(n.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::copy(n.begin(), n.end(), name);
    name[n.size()] = 0;
    *nameLength = DWORD(n.size());
    return ERROR_SUCCESS;
}

bool regReadString(HKEY root, const std::u16string &path, const std::u16string &valueName, std::u16string &out)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    // The first query gets type and size alone. If it fails or the type is no string, out is left
    // as it was.
    bool ok = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS
        && (type == REG_SZ || type == REG_EXPAND_SZ);
    if (ok) {
        std::vector<BYTE> data(size);
        // Should the value have grown since the first query, this fails and out ends up empty. A
        // value of zero bytes gives an empty string and true.
        ok = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
        out.clear();
        // Joins byte pairs, low byte first, up to the first NUL. An odd last byte is dropped: 5
        // bytes give at most two characters. Variables in a REG_EXPAND_SZ value stay unexpanded.
        for (size_t i = 0; ok && i + 1 < size; i += 2) {
            const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
            if (c == 0)
                break;
            out.push_back(c);
        }
    }
    RegCloseKey(key);
    return ok;
}
