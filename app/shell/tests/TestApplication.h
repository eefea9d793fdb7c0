#pragma once

#include "app/shell/ApplicationMain.h"

#include <QApplication>

// The one application object of the test program, configured as the
// program's own. Never destroyed: Qt's globals may be gone by static
// destruction.
inline QApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "app_shell_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        auto *created = new QApplication(argc, argv);
        configureApplication(*created);
        return created;
    }();
    return *instance;
}
