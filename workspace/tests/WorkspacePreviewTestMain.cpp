// The preview tests run on xcb under Xvfb with Mesa. Each test process picks
// its interface language before anything reads it: TQ_TEST_UI_LANGUAGE
// ("en" unless set), written to a private settings folder.
#include "ui/AppLocale.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
    const QString language = qEnvironmentVariableIsEmpty("TQ_TEST_UI_LANGUAGE")
        ? QStringLiteral("en")
        : qEnvironmentVariable("TQ_TEST_UI_LANGUAGE");
    QSettings().setValue(QStringLiteral("uiLanguage"), language);
    AppLocale::instance().installTranslator(&app);
    return RUN_ALL_TESTS();
}
