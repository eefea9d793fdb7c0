#pragma once

#include "platform/wintypes/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

// One registry hive in memory: a tree of keys with typed values, names
// compared without regard to letter case. It reads and writes regedit's text
// format ("Windows Registry Editor Version 5.00", UTF-8).
struct RegistryValue {
    std::u16string name;  // empty: the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistryKey {
    std::u16string name;
    std::vector<RegistryValue> values;
    std::vector<std::unique_ptr<RegistryKey>> subkeys;

    RegistryKey *child(const std::u16string &name) const;
    RegistryKey *ensureChild(const std::u16string &name);
    bool removeChild(const std::u16string &name);
    const RegistryValue *value(const std::u16string &name) const;
    void setValue(RegistryValue value);
    bool removeValue(const std::u16string &name);
};

bool registryNamesEqual(const std::u16string &a, const std::u16string &b);
// Splits "A\B\\C" into its non-empty parts.
std::vector<std::u16string> splitRegistryPath(const std::u16string &path);

class RegistryHive
{
public:
    // rootName is the name key lines start with, e.g. "HKEY_CURRENT_USER".
    explicit RegistryHive(std::string rootName);

    // False (and the hive left empty) when the text is not a hive file of
    // this root.
    bool parse(const std::string &text);
    std::string serialize() const;

    RegistryKey &root() { return m_root; }
    const RegistryKey &root() const { return m_root; }
    RegistryKey *find(const std::vector<std::u16string> &path) const;

private:
    std::string m_rootName;
    RegistryKey m_root;
};
