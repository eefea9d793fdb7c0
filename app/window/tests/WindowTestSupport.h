#pragma once

#include "app/shell/ApplicationMain.h"
#include "resources/ResourcePaths.h"

#include <QApplication>
#include <QTranslator>

#include <memory>

// The one application object of the test program, configured as the
// program's own. Never destroyed: Qt's globals may be gone by static destruction.
inline QApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "app_window_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        auto *created = new QApplication(argc, argv);
        configureApplication(*created);
        return created;
    }();
    return *instance;
}

// The compiled Chinese translation, installed while alive.
class ChineseTranslation
{
public:
    ChineseTranslation()
    {
        m_loaded = m_translator.load(resources::chineseTranslationPath());
        if (m_loaded)
            QCoreApplication::installTranslator(&m_translator);
    }
    ~ChineseTranslation() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};
