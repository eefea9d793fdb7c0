/*
 * Names the application and keeps it running without windows; call it before anything constructs a
 * default QSettings.
 */
#include "ui/ApplicationIdentity.h"

#include <QApplication>

QString productName()
{
    return QStringLiteral("Tarvequillo");
}

void configureApplication(QApplication &application)
{
    application.setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(productName());
    QCoreApplication::setOrganizationName(productName());
}
