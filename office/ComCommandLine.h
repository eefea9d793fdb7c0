#pragma once

#include "office/OleServerModule.h"

// What the command line asks of the OLE server.
// Returns the exit code (0 success, 1 failure) when it asks to register or
// remove the server, which is done here; -1 to go on starting. "-Embedding"
// or "/Embedding" sets *embedded (a start by an office program).
int parseComCommandLine(int argc, char **argv, bool *embedded);

