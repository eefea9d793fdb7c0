#pragma once

#include <QString>

class QApplication;

// The life of the process, from the command line to shutdown: the body of
// main. Returns the process exit code.
int runTarvequillo(int argc, char **argv);

// What every application object of this program carries: its names (the
// settings live under them) and no quitting when the last window closes.
void configureApplication(QApplication &application);

// The folder of the WPS plug-in's web files for the executable's folder: the
// first existing candidate, else the source tree's copy.
QString findWpsPluginFolder(const QString &applicationFolder);
