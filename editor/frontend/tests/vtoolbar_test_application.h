#pragma once

#include "ui/AppLocale.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

// One application per test program, with its settings in a temporary folder.
// TQ_TEST_UI_LANGUAGE ("en" or "zh") chooses the interface language before
// anything reads it.
inline QApplication &toolbarTestApplication()
{
    static int argc = 1;
    static char name[] = "editor_frontend_toolbar_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        static QTemporaryDir home;
        ::setenv("XDG_CONFIG_HOME", qPrintable(home.path() + QStringLiteral("/config")), 1);
        auto *created = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        const char *language = std::getenv("TQ_TEST_UI_LANGUAGE");
        QSettings().setValue(QStringLiteral("uiLanguage"),
                             QString::fromLatin1(language && *language ? language : "en"));
        AppLocale::instance().installTranslator(created);
        return created;
    }();
    return *instance;
}
