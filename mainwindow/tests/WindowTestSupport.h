/*
 * Loads one translation file and keeps it installed in the application for as long as the object
 * lives.
 */
#pragma once

#include "ui/tests/TestApplication.h"
#include "resources/ResourcePaths.h"

#include <QApplication>
#include <QTranslator>

#include <memory>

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
    // After a failed load nothing was installed, and the removal then changes nothing.
    ~ChineseTranslation() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};
