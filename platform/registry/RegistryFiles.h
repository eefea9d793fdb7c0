#pragma once

#include "platform/registry/RegistryHive.h"

#include <functional>
#include <string>

// Where the hives live and how they are read and changed. The user hive is
// "registry/user.reg" in the user's data folder; the machine hive is
// root-owned. TARVEQUILLO_USER_HIVE and TARVEQUILLO_MACHINE_HIVE relocate
// them (tests, sandboxes); child processes inherit the setting.
namespace RegistryFiles {

enum class Hive { User, Machine };

std::string hivePath(Hive hive);
const char *rootName(Hive hive);

// Reads the hive; a missing file is an empty hive. ERROR_BADDB when the file
// does not parse.
LONG load(Hive hive, RegistryHive &out);

// Re-reads the hive under an exclusive lock, lets change() edit it and, when
// it returns ERROR_SUCCESS with changed set, saves it atomically (temporary
// file, rename). A hive that does not parse is never overwritten. The
// machine hive may only be written by its owner (ERROR_ACCESS_DENIED).
LONG update(Hive hive, const std::function<LONG(RegistryHive &, bool &changed)> &change);

} // namespace RegistryFiles
