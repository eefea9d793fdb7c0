#pragma once

#include <QString>

// The life of the process, from the command line to shutdown: the body of
// main. Returns the process exit code.
int runTarvequillo(int argc, char **argv);

// The folder of the WPS plug-in's web files for the executable's folder: the
// first existing candidate, else the source tree's copy.
QString findWpsPluginFolder(const QString &applicationFolder);
