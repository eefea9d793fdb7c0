#pragma once

// A servicehost started on a free port for one test, with the test's own
// settings folder (so both sides share the access token).

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>

inline QGuiApplication &hostTestApplication()
{
    static QTemporaryDir *settingsDir = new QTemporaryDir;
    static int argc = 1;
    static char name[] = "servicehost_tests";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        ::setenv("XDG_CONFIG_HOME", settingsDir->path().toLocal8Bit().constData(), 1);
        auto *created = new QGuiApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        return created;
    }();
    return *app;
}

class ServiceHostProcess
{
public:
    explicit ServiceHostProcess(const QStringList &extraArguments = {}, const QStringList &environment = {})
    {
        hostTestApplication();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TQ_SERVICEHOST_EXE), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extraArguments);
        if (!process.waitForStarted(10000))
            return;
        while (port == 0 && process.waitForReadyRead(10000)) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                output += line + '\n';
                if (line.startsWith("listening on "))
                    port = line.mid(13).toInt();
            }
        }
    }
    ~ServiceHostProcess()
    {
        process.kill();
        process.waitForFinished(5000);
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }
    // Every service of the settings at this host.
    void pointServicesHere() const
    {
        QSettings settings;
        const char *names[] = {"latexViewState", "pdfRender", "visualViewState", "tqdataConvert",
                               "latexParse",     "mtefParse", "latexRenderApi"};
        for (const char *name : names)
            settings.setValue(QStringLiteral("services/%1Url").arg(QLatin1String(name)),
                              base().toString() + QLatin1Char('/') + QLatin1String(name));
    }
    // All the program wrote so far.
    QByteArray allOutput()
    {
        output += process.readAllStandardOutput() + process.readAllStandardError();
        return output;
    }

    QProcess process;
    int port = 0;
    QByteArray output;
};
