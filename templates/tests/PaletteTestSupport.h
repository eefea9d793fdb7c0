#pragma once

#include "resources/ResourcePaths.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

#include <gtest/gtest.h>

// Installs the compiled Chinese translation while alive.
class ChineseInterface
{
public:
    ChineseInterface()
    {
        loaded = translator.load(resources::chineseTranslationPath());
        if (loaded)
            QCoreApplication::installTranslator(&translator);
        // The widgets hear of it through a posted event.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    ~ChineseInterface()
    {
        if (loaded)
            QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    bool loaded = false;

private:
    QTranslator translator;
};
