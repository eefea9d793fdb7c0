#pragma once

// Where a process publishes the classes it serves: one Unix socket per class
// in a folder only the user can enter.
#include "platform/wintypes/WinTypes.h"

#include <string>

namespace tq::com::channel {

// "<runtime folder>/tarvequillo-com", made 0700 when missing. The runtime
// folder is $XDG_RUNTIME_DIR, else /tmp/tarvequillo-<uid>. Both must be real
// folders (no symbolic links) owned by the user with no access for others;
// empty when they are not.
std::string socketFolder();
// The socket of a class in that folder; empty when the folder is unsafe.
std::string classSocketPath(REFCLSID clsid);

} // namespace tq::com::channel
