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

#include "services/tests/ServiceTestSupport.h"

class ServiceHostProcess
{
public:
    explicit ServiceHostProcess(const QStringList &extraArguments = {}, const QStringList &environment = {})
    {
        serviceTestApplication();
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
    void pointServicesHere() const { pointServicesAt(base()); }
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
