#pragma once

// Starting the program a class names under LocalServer32, as COM does for a
// local server that is not running.
#include "platform/wintypes/WinTypes.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tq::com::channel {

// The program and its arguments, "-Embedding" last: "ServerExecutable" names
// the program when present, else the default value's first (quoted) word.
// False when the class has no LocalServer32.
bool localServerCommand(REFCLSID clsid, std::vector<std::string> &argv);
// Splits a command line as Windows does for a program path and arguments.
std::vector<std::string> splitCommandLine(const std::string &line);
// Starts the program without a shell, input from /dev/null.
// REGDB_E_CLASSNOTREG when there is nothing to start.
HRESULT startLocalServer(REFCLSID clsid, pid_t &pid);

} // namespace tq::com::channel
