// Adds templates to the store in a loop until it is killed, printing the
// number of each template once its write has returned.
//   templates_store_writer HOME

#include "templates/EquationTemplateStore.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QByteArray home = argv[1];
    ::setenv("HOME", home.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
    QSettings().setValue(QStringLiteral("uiLanguage"), QStringLiteral("en"));

    EquationTemplateStore &store = EquationTemplateStore::instance();
    if (!store.initialize())
        return 1;
    const QByteArray image(4096, 'i');
    const QByteArray data(16384, 'd');
    for (long n = 1;; ++n) {
        if (!store.addTemplate(QStringLiteral("written %1").arg(n), image, data, 1))
            return 1;
        std::printf("%ld\n", n);
        std::fflush(stdout);
    }
}
