#pragma once

#include "ui/ApplicationIdentity.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

// The one application object of the test program, configured as the
// program's own. Never destroyed: Qt's globals may be gone by static
// destruction.
inline QApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "app_shell_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        // The program's data and settings (the template library among them) never go to the real home.
        static QTemporaryDir home;
        ::setenv("HOME", qPrintable(home.path()), 1);
        ::setenv("XDG_DATA_HOME", qPrintable(home.path() + QStringLiteral("/data")), 1);
        ::setenv("XDG_CONFIG_HOME", qPrintable(home.path() + QStringLiteral("/config")), 1);
        auto *created = new QApplication(argc, argv);
        configureApplication(*created);
        return created;
    }();
    return *instance;
}
