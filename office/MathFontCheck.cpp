/*
 * Opens the template store and the math font catalog, then reports whether a default math font
 * path is known. A success is remembered in an atomic flag; a failure is not, so a later call goes
 * through the steps again.
 */
#include "office/MathFontCheck.h"

#include "ui/fonts/MathFontCatalog.h"
#include "ui/fonts/SystemFontFamilies.h"
#include "templates/EquationTemplateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QObject>

#include <atomic>

namespace {
std::atomic<bool> g_mathFontFound{false};
}

bool checkMathFontFiles(QString *message)
{
    if (g_mathFontFound)
        return true;
    const QString applicationFolder = QCoreApplication::applicationDirPath();
    EquationTemplateStore::instance().initialize();
    // Called only to create the catalog before the path is asked for.
    MathFontCatalog::instance();
    // The family list needs the font database of a GUI application.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        SystemFontFamilies::instance();
    if (!defaultMathFontPath().empty()) {
        g_mathFontFound = true;
        return true;
    }
    if (message)
        *message = QObject::tr("Math font files were not found.\nEnsure a Fonts folder exists next to:\n%1")
                       .arg(QDir(applicationFolder).absolutePath());
    return false;
}
