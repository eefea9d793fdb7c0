// Settles the interface language in a fresh process and prints it ("zh" or
// "en"), then the translation of each (context, source) argument pair.
#include "ui/AppLocale.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
    AppLocale &locale = AppLocale::instance();
    locale.installTranslator(&app);
    // A second installation must not stack a second translator.
    locale.installTranslator(&app);

    QTextStream out(stdout);
    out << (locale.isChinese() ? "zh" : "en") << '\n';
    for (int i = 1; i + 1 < argc; i += 2)
        out << QCoreApplication::translate(argv[i], argv[i + 1]) << '\n';
    return 0;
}
