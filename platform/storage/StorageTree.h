#pragma once

#include "platform/wintypes/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

// One element of a compound file in memory.
struct StorageNode {
    std::u16string name;
    bool isStorage = false;
    CLSID clsid = GUID_NULL;
    DWORD stateBits = 0;
    std::vector<uint8_t> data;
    std::vector<std::shared_ptr<StorageNode>> children;
    int openCount = 0;  // open IStorage/IStream objects on this element

    std::shared_ptr<StorageNode> child(const std::u16string &childName) const;
};

bool storageNamesEqual(const std::u16string &a, const std::u16string &b);
// Element names: 1..31 characters, none of '/', '\\', ':', '!'.
bool validStorageName(const std::u16string &name);

// libgsf: compound-file bytes <-> tree. Reading checks sizes and depth.
bool readCompoundFile(const uint8_t *data, size_t size, StorageNode &root);
bool writeCompoundFile(const StorageNode &root, std::vector<uint8_t> &out);
